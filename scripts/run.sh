#!/usr/bin/env bash
# Builds only the display program and starts it. It runs in the folder given
# by $QX_RUN_DIR (default run/), where it keeps user.ini and its display model;
# the default models made by the build are put there when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh skidisplay qx_default_models
BUILD_DIR=${QX_BUILD_DIR:-build}
RUN_DIR=${QX_RUN_DIR:-run}
mkdir -p "$RUN_DIR"
exe=$(realpath "$BUILD_DIR/app/skidisplay")
for model in "$BUILD_DIR"/app/default*_800_600.dis; do
  [ -e "$RUN_DIR/$(basename "$model")" ] || cp "$model" "$RUN_DIR/"
done
cd "$RUN_DIR"
# Without a graphical session the window can be served over VNC. Qt's VNC
# server listens on every address and asks no password (a viewer can type
# keys, Esc ends the program), so it is served only when asked for by port.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if [ -z "${QX_VNC_PORT:-}" ]; then
    echo "No graphical session. To watch the display from a VNC viewer, start it with" \
         "QX_VNC_PORT=5900 bash scripts/run.sh (the VNC server accepts viewers from every" \
         "address without a password: use it on a trusted network only)." >&2
    exit 2
  fi
  export QT_QPA_PLATFORM="vnc:port=$QX_VNC_PORT:size=1024x768"
  echo "The display is served over VNC on port $QX_VNC_PORT of this machine" \
       "(every address, no password)."
fi
exec "$exe" "$@"

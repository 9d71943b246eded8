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
# Without a graphical session the window is served over VNC on this machine.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  port=${QX_VNC_PORT:-5900}
  export QT_QPA_PLATFORM="vnc:port=$port:size=1024x768"
  echo "No graphical session: the display is served over VNC; watch it with" \
       "a VNC viewer on port $port of this machine (it accepts every address)"
fi
exec "$exe" "$@"

#!/usr/bin/env bash
# Builds the display program and its race tools and starts it on a live
# race. It runs in the folder given by $QX_RUN_DIR (default run/), where it
# keeps user.ini and its display model; the default models made by the
# build are put there when missing.
#
# The race: a sample event is made in the folder's "Events" (make_sample_event,
# heat 2 of a giant slalom on course, a start every 20 s) and a fake timing computer replays the
# rest of that heat on the live port of 127.0.0.1, over and over
# (fake_timing_computer); the display is pointed at both through user.ini and
# the program settings. The replay ends with the display, however the display
# ends. QX_SAMPLE_RACE=0 starts the display on the settings as they are, with
# no sample race; QX_LIVE_PORT sets the live port (5409).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QX_BUILD_DIR:-build}
RUN_DIR=${QX_RUN_DIR:-run}
SAMPLE_RACE=${QX_SAMPLE_RACE:-1}
LIVE_PORT=${QX_LIVE_PORT:-5409}
case "$LIVE_PORT" in
  '' | *[!0-9]*) echo "QX_LIVE_PORT must be a port number" >&2; exit 2 ;;
esac
bash scripts/build.sh skidisplay qx_default_models make_sample_event fake_timing_computer
mkdir -p "$RUN_DIR"
exe=$(realpath "$BUILD_DIR/app/skidisplay")
tools=$(realpath "$BUILD_DIR/tools")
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

# Sets key=value in section [Parameters] of an ini file (made when missing),
# keeping every other line as it is; the program's ini files end their lines
# with CR LF.
set_parameter() {
  local file=$1 key=$2 value=$3 tmp
  tmp=$(mktemp "$file.XXXXXX")
  [ -e "$file" ] || : >"$file"
  awk -v key="$key" -v value="$value" '
    { sub(/\r$/, "") }
    /^\[/ { if (inside && !done) { print key "=" value "\r"; done = 1 }
            inside = ($0 == "[Parameters]") }
    inside && index($0, key "=") == 1 { if (!done) print key "=" value "\r"; done = 1; next }
    { print $0 "\r" }
    END { if (!done) { if (!inside) print "[Parameters]\r"; print key "=" value "\r" } }
  ' "$file" >"$tmp"
  mv "$tmp" "$file"
}

if [ "$SAMPLE_RACE" != 0 ]; then
  # Heat 2 with its first eight starters down: what follows holds finishers,
  # a DNS, DNFs and a DSQ. Both tools must be given the same race.
  WRITTEN=8
  "$tools/make_sample_event" --folder "$PWD/Events" --written "$WRITTEN"
  set_parameter user.ini ONLINE_DIRECTORY "$PWD/Events/"
  set_parameter user.ini ADJUST_ONLINE_DIRECTORY 1
  set_parameter user.ini SERVER 127.0.0.1
  set_parameter Nivora.ini LIVE_PORT "$LIVE_PORT"
  # The display takes this shell's process (exec below): the replay watches
  # it and ends with it.
  "$tools/fake_timing_computer" --written "$WRITTEN" --port "$LIVE_PORT" --loop --watch-pid $$ >replay.log 2>&1 &
  replay=$!
  sleep 0.5
  if ! kill -0 "$replay" 2>/dev/null; then
    echo "The fake timing computer did not start:" >&2
    cat replay.log >&2
    exit 1
  fi
  echo "A sample race is replayed on the live port $LIVE_PORT of 127.0.0.1" \
       "(log: $PWD/replay.log)."
fi
exec "$exe" "$@"

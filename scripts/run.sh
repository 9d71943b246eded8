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
#
# Without a graphical session (no DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM)
# the display runs on a private virtual X server of QX_SCREEN pixels
# (1920x1080 by default, 640x480 to 7680x4320) and is served over VNC on port
# QX_VNC_PORT (5900) of 127.0.0.1 only: the VNC server asks no password and a
# viewer can type keys (Esc ends the program), so it is reached from this
# machine, or from elsewhere through an SSH tunnel. The first run in a folder
# gives it the default model rescaled to that screen. The X server, the VNC
# server and the replay end with the display, however it ends; the display
# goes first, so that it writes its settings while its X server is there.
# Exit status: the display's; 2 for a bad setting, 3 when the VNC port or the
# sample race's live port is taken. The settings and the ports are checked
# before anything is built or started.
#
# A session without a runtime folder of the user's own (no XDG_RUNTIME_DIR, as
# over SSH or under CI) gets a private one (mode 0700) for the display, removed
# at the end; a session's own folder is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${QX_BUILD_DIR:-build}
RUN_DIR=${QX_RUN_DIR:-run}
SAMPLE_RACE=${QX_SAMPLE_RACE:-1}
LIVE_PORT=${QX_LIVE_PORT:-5409}
VNC_PORT=${QX_VNC_PORT:-5900}
SCREEN=${QX_SCREEN:-1920x1080}
for setting in LIVE_PORT VNC_PORT; do
  port=${!setting}
  case "$port" in
    '' | *[!0-9]* | 0 | 0*) valid=0 ;;
    *) valid=$((${#port} <= 5 && port <= 65535)) ;;
  esac
  if [ "$valid" != 1 ]; then
    echo "QX_$setting must be a port number (1 to 65535)" >&2
    exit 2
  fi
done
# The largest screen holds the largest window the program makes (8K).
if ! [[ $SCREEN =~ ^([1-9][0-9]{2,3})x([1-9][0-9]{2,3})$ ]] ||
  ((BASH_REMATCH[1] < 640 || BASH_REMATCH[1] > 7680 || BASH_REMATCH[2] < 480 ||
    BASH_REMATCH[2] > 4320)); then
  echo "QX_SCREEN must be the virtual screen's size in pixels, WIDTHxHEIGHT from 640x480" \
       "to 7680x4320 (such as 1920x1080)" >&2
  exit 2
fi
serve_vnc=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  serve_vnc=1
fi

# Port $1 of 127.0.0.1 is taken: a socket is bound there, listening or not
# (another run, or a program about to listen), so that x11vnc or the fake
# timing computer could not bind it. Asking for a connection would miss a
# socket that does not listen yet; binding as those servers do (127.0.0.1,
# SO_REUSEADDR) does not, and lets pass the closed connections that an earlier
# run left waiting on the port (TIME_WAIT), which they bind over. perl is on
# every Debian system (perl-base). Any other failure (no perl, a port this
# user may not bind) is left to the servers' own refusals.
port_in_use() {
  local status=0
  perl -MSocket -e '
    socket(my $s, PF_INET, SOCK_STREAM, 0) or exit 2;
    setsockopt($s, SOL_SOCKET, SO_REUSEADDR, 1) or exit 2;
    bind($s, pack_sockaddr_in($ARGV[0], INADDR_LOOPBACK)) or exit($!{EADDRINUSE} ? 1 : 2);
  ' "$1" 2>/dev/null || status=$?
  [ "$status" = 1 ]
}
port_taken() {
  echo "The $1 port $2 of 127.0.0.1 is already in use: stop what holds it" \
       "(another run of this script?), or choose another port with $3." >&2
  exit 3
}
vnc_port_taken() { port_taken VNC "$VNC_PORT" QX_VNC_PORT; }
# The ports are looked at before the build, which takes minutes the first
# time, and before anything starts or a log is touched. The servers' own
# refusals below cover a port taken in between.
if [ "$serve_vnc" = 1 ] && port_in_use "$VNC_PORT"; then vnc_port_taken; fi
if [ "$SAMPLE_RACE" != 0 ] && port_in_use "$LIVE_PORT"; then
  port_taken live "$LIVE_PORT" QX_LIVE_PORT
fi

[ "$serve_vnc" = 0 ] || bash scripts/setup.sh run
if [ ! -e "$BUILD_DIR/app/skidisplay" ]; then
  echo "The first run builds the program and its race tools in $BUILD_DIR/:" \
       "this takes several minutes. Later runs build only what changed."
fi
bash scripts/build.sh skidisplay qx_default_models make_sample_event fake_timing_computer \
  rescale_display_model
mkdir -p "$RUN_DIR"
exe=$(realpath "$BUILD_DIR/app/skidisplay")
tools=$(realpath "$BUILD_DIR/tools")
for model in "$BUILD_DIR"/app/default*_800_600.dis; do
  [ -e "$RUN_DIR/$(basename "$model")" ] || cp "$model" "$RUN_DIR/"
done
cd "$RUN_DIR"

# The processes started below end with this script, however it ends: on its
# way out it ends the display first and waits for it, as it writes the
# operator's settings on its way out and needs its X server for that (a
# display whose X server went first dies on the broken connection without
# writing them); then whichever else still run (the replay, the VNC and the X
# server). Each is asked with TERM and, past its time, killed. Then the X
# server's key and the private runtime folder go. setpriv's parent-death
# signal ends them even when this script is killed outright.
# The X server, the VNC server and the display each get a process group of
# their own (job control on while each starts): a Ctrl-C in the terminal, or
# a signal to this script's group, reaches this script alone, which ends
# them; the servers would otherwise quit on their own at once and race it.
session=
runtime=
display=
# The display's time to end before it is killed: its shutdown writes
# user.ini, which takes far less, even under the sanitizers.
DISPLAY_END_SECONDS=10
end_started() {
  [ -z "$display" ] || end_jobs "$DISPLAY_END_SECONDS" "$display"
  # shellcheck disable=SC2046
  end_jobs 5 $(jobs -pr)
  wait 2>/dev/null || true
  [ -z "$session" ] || rm -rf "$session"
  [ -z "$runtime" ] || rm -rf "$runtime"
}

# Asks those of the jobs whose pids follow $1 that still run to end (TERM),
# waits for them, and kills those that still run $1 seconds later.
end_jobs() {
  local seconds=$1 deadline pid
  shift
  local pids=()
  for pid in "$@"; do
    if jobs_running "$pid"; then pids+=("$pid"); fi
  done
  [ "${#pids[@]}" -gt 0 ] || return 0
  kill -TERM "${pids[@]}" 2>/dev/null || true
  deadline=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$deadline" ] && jobs_running "${pids[@]}"; do sleep 0.1; done
  for pid in "${pids[@]}"; do
    if jobs_running "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
    wait "$pid" 2>/dev/null || true
  done
}

# Whether any of the jobs whose pids are given still runs.
jobs_running() {
  local running pid
  running=" $(jobs -pr | tr '\n' ' ') "
  for pid in "$@"; do
    [[ $running != *" $pid "* ]] || return 0
  done
  return 1
}

# Waits up to 20 s for a line matching $2 in file $1, written by process $3;
# fails when the process ends first or the time runs out.
wait_for_line() {
  local file=$1 pattern=$2 pid=$3 deadline=$((SECONDS + 20))
  until grep -q "$pattern" "$file" 2>/dev/null; do
    kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# A private X server on a free display number (Xvfb picks it and writes it to
# fd 3 once it accepts clients), reachable only with a fresh random key, so
# no other user of this machine can read or type into the screen.
start_virtual_display() {
  local auth cookie number
  session=$(mktemp -d "${TMPDIR:-/tmp}/qx-display.XXXXXX")
  auth=$session/Xauthority
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  # The server takes every key of the file, whatever display it names.
  : >"$auth"
  xauth -q -f "$auth" add :0 . "$cookie"
  set -m
  setpriv --pdeathsig TERM -- Xvfb -displayfd 3 -auth "$auth" -nolisten tcp \
    -screen 0 "${SCREEN}x24" 3>"$session/display" >xvfb.log 2>&1 &
  xvfb=$!
  set +m
  if ! wait_for_line "$session/display" '^[0-9]' "$xvfb"; then
    echo "The virtual X server did not start (log: $PWD/xvfb.log):" >&2
    cat xvfb.log >&2
    exit 1
  fi
  number=$(head -n 1 "$session/display")
  xauth -q -f "$auth" add ":$number" . "$cookie"
  export DISPLAY=":$number" XAUTHORITY=$auth QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
}

# The VNC server shows that X server on 127.0.0.1 only.
start_vnc_server() {
  set -m
  setpriv --pdeathsig TERM -- x11vnc -display "$DISPLAY" -auth "$XAUTHORITY" -localhost \
    -noipv6 -rfbport "$VNC_PORT" -forever -shared -nopw -quiet >vnc.log 2>&1 &
  vnc=$!
  set +m
  if ! wait_for_line vnc.log '^PORT=' "$vnc"; then
    grep -q 'listening port' vnc.log && vnc_port_taken
    echo "The VNC server did not start (log: $PWD/vnc.log):" >&2
    cat vnc.log >&2
    exit 1
  fi
  echo "The display is served over VNC on port $VNC_PORT of 127.0.0.1 only" \
       "(no password: anyone who can reach that port can watch and type)," \
       "on a screen of $SCREEN pixels (QX_SCREEN)."
  echo "Watch it with a VNC viewer on this machine at localhost:$VNC_PORT" \
       "(viewers that read a display number there take localhost::$VNC_PORT)," \
       "or from another machine through an SSH tunnel:" \
       "ssh -L $VNC_PORT:localhost:$VNC_PORT ${USER:-user}@${HOSTNAME:-this-host}," \
       "then a viewer there at localhost:$VNC_PORT. Esc or Ctrl-C ends it."
}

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

# The value of key in section [Parameters] of an ini file; empty when the
# file or the key is missing.
get_parameter() {
  local file=$1 key=$2
  [ -e "$file" ] || return 0
  awk -v key="$key" '
    { sub(/\r$/, "") }
    /^\[/ { inside = ($0 == "[Parameters]"); next }
    inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$file"
}

trap end_started EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/qx-runtime.XXXXXX")
  export XDG_RUNTIME_DIR=$runtime
fi
# A new run folder served over VNC (no model of the operator's yet, no
# panovis.ini) gets the default model that the display would load first,
# rescaled to the screen as the setup dialog's "<>" does, so that the race
# fills the screen at once; a model already there is the operator's and is
# never replaced. In a graphical session of its own the display keeps the
# default 800 x 600 model: the screen it is meant for (often not the one the
# script runs on) is the operator's to rescale the model to.
if [ "$serve_vnc" = 1 ] && [ -z "$(find . -maxdepth 1 -iname panovis.ini)" ]; then
  for model in default_800_600 default1_800_600; do
    [ -e "$model.dis" ] || continue
    if QT_QPA_PLATFORM=offscreen "$tools/rescale_display_model" "$model.dis" panovis.ini "$SCREEN"; then
      # Named as the setup dialog names a rescaled model. Settings of an
      # older version would have the display keep the model aside as theirs.
      set_parameter user.ini MODEL_NAME "${model^^}*"
      version=$(get_parameter user.ini VERSION)
      if ! [[ $version =~ ^[0-9]{1,9}$ ]] || ((10#$version < 5)); then
        set_parameter user.ini VERSION 5
      fi
    elif [ -e "$model.dis" ]; then
      echo "The default model $model.dis could not be rescaled to the screen (above)." >&2
    else
      # Read as the display reads a model, a damaged one was renamed with
      # .bad; the display's start then takes the next default model there, as
      # it is, or none.
      shown="an empty window"
      if [ "$model" = default_800_600 ] && [ -e default1_800_600.dis ]; then
        shown="the second default model, default1_800_600.dis, at its own size (F1, then \"<>\", rescales it)"
      fi
      echo "The default model $model.dis is damaged and is kept aside with .bad (above);" \
           "the display starts on $shown." >&2
    fi
    break
  done
fi
if [ "$serve_vnc" = 1 ]; then
  start_virtual_display
  start_vnc_server
fi

if [ "$SAMPLE_RACE" != 0 ]; then
  # Heat 2 with its first eight starters down: what follows holds finishers,
  # a DNS, DNFs and a DSQ. Both tools must be given the same race.
  WRITTEN=8
  "$tools/make_sample_event" --folder "$PWD/Events" --written "$WRITTEN"
  set_parameter user.ini ONLINE_DIRECTORY "$PWD/Events/"
  set_parameter user.ini ADJUST_ONLINE_DIRECTORY 1
  set_parameter user.ini SERVER 127.0.0.1
  set_parameter Nivora.ini LIVE_PORT "$LIVE_PORT"
  # The replay watches this shell, which lasts as long as the display.
  "$tools/fake_timing_computer" --written "$WRITTEN" --port "$LIVE_PORT" --loop --watch-pid $$ >replay.log 2>&1 &
  replay=$!
  sleep 0.5
  if ! kill -0 "$replay" 2>/dev/null; then
    grep -q 'Address already in use' replay.log && port_taken live "$LIVE_PORT" QX_LIVE_PORT
    echo "The fake timing computer did not start:" >&2
    cat replay.log >&2
    exit 1
  fi
  echo "A sample race is replayed on the live port $LIVE_PORT of 127.0.0.1" \
       "(log: $PWD/replay.log)."
fi
# This script stays to end the rest with the display (and to remove the
# runtime folder); served over VNC, also to end the display should the VNC or
# the X server end first. (Like the X and VNC servers, the display served
# over VNC has a process group of its own; in a terminal it shares this
# script's, and a Ctrl-C reaches it through this script.)
[ "$serve_vnc" = 0 ] || set -m
setpriv --pdeathsig TERM -- "$exe" "$@" &
display=$!
set +m
status=0
if [ "$serve_vnc" = 0 ]; then
  wait "$display" || status=$?
  exit "$status"
fi
ended=
wait -n -p ended "$display" "$vnc" "$xvfb" || status=$?
if [ "$ended" != "$display" ]; then
  echo "The VNC server or the virtual X server ended; the display is stopped" \
       "(logs: $PWD/vnc.log, $PWD/xvfb.log)." >&2
  status=1
fi
exit "$status"

#!/usr/bin/env bash
# The run command on a machine without a graphical session, for real: bad
# settings are refused before anything is built, it serves the display over
# VNC on 127.0.0.1 only, a viewer's handshake is answered there, a second run
# on the same port is refused with a clear message before it builds (and a
# port taken after that check by the server's own refusal), the
# operator's model of 1920 x 1080 is kept and shows whole on the screen of
# that size (a screenshot over VNC), a first run's default model is rescaled
# to fill the screen (a damaged one is set aside for the second default
# model, at its own size), the display has a private runtime folder that goes
# with the run, and however the display ends (Esc typed through VNC, the
# script stopped) nothing it started is left. (run_stop_test.sh stops runs
# from outside many times over.)
# Arguments: the source folder, the build folder, the build type.
# Exit status 77 (skipped) when the virtual X and VNC servers are missing.
set -euo pipefail
src=$1 build=$2 type=$3
work_name=qx-run-vnc-test
# shellcheck source=tests/scripts/run_support.sh
source "$(dirname "$0")/run_support.sh"

base=$(pick_ports)
vnc_port=$base live_port=$((base + 1))

# 0. A bad setting stops the run with status 2 before anything is built
#    or started, and names the setting.
step "bad settings"
bad_settings=("QX_SCREEN=1920" "QX_SCREEN=80019x1080" "QX_SCREEN=1920x1080x24" "QX_SCREEN=320x200"
  "QX_SCREEN=639x480" "QX_SCREEN=640x479" "QX_SCREEN=7681x4320" "QX_SCREEN=7680x4321"
  "QX_VNC_PORT=70000" "QX_LIVE_PORT=port")
for setting in "${bad_settings[@]}"; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM QX_BUILD_DIR="$build" \
    QX_RUN_DIR="$work/bad" "$setting" timeout 60 bash "$src/scripts/run.sh" >"$work/bad.log" 2>&1 ||
    status=$?
  [ "$status" = 2 ] || fail "$setting: status $status, not 2"
  grep -q "^${setting%%=*} must be" "$work/bad.log" || fail "$setting: not named in $(cat "$work/bad.log")"
  [ ! -e "$work/bad" ] || fail "$setting: the run folder was made"
done

# 1. Served: the VNC port listens on 127.0.0.1 and nowhere else, and answers.
step "a run serves VNC"
# The first run's folder holds the operator's model, which the run keeps: a
# model of 1920 x 1080 (a square of its own colour in each corner) shown on
# a screen of that size (the default model rescaled over it would show none).
mkdir -p "$work/first"
"$build/tools/make_display_model" "$(dirname "$0")/corners_1920_1080.ini" "$work/first/panovis.ini" ||
  fail "the test's model could not be made"
printf '[Parameters]\r\nVERSION=5\r\nMODEL_NAME=CORNERS\r\n' >"$work/first/user.ini"
start_run first "$vnc_port" "$live_port" 1920x1080
first=$run_pid
wait_served first
addresses=$(listeners "$vnc_port" | sort -u | tr '\n' ' ')
[ "$addresses" = "0100007F " ] || fail "VNC port $vnc_port listens on '$addresses', not 127.0.0.1 only"
greeting=$(vnc_client "$vnc_port")
[[ $greeting =~ ^RFB\ 003\.00[0-9]$ ]] || fail "no VNC greeting on port $vnc_port: '$greeting'"
grep -q "ssh -L $vnc_port:localhost:$vnc_port" "$work/first.out" || fail "run.sh does not say how to watch it"

# 2. A second run on either port of the first fails clearly, before its
#    build (which the first run would take minutes for), starting nothing.
step "a second run on a port of the first"
# Each case: the port taken, the run's VNC port and live port.
for taken in "VNC $vnc_port $((live_port + 2))" "live $((vnc_port + 2)) $live_port"; do
  read -r port_kind vnc live <<<"$taken"
  start_run "second-$port_kind" "$vnc" "$live"
  wait_ended "$run_pid"
  [ "$run_status" = 3 ] || fail "a second run on a taken $port_kind port ended with $run_status, not 3"
  port=$vnc
  [ "$port_kind" = VNC ] || port=$live
  grep -q "$port_kind port $port of 127.0.0.1 is already in use" "$work/second-$port_kind.out" ||
    fail "a second run on a taken $port_kind port does not say so"
  if grep -q -- '-- Configuring\|ninja' "$work/second-$port_kind.out"; then
    fail "a second run on a taken $port_kind port was built first"
  fi
  kill -0 "$first" 2>/dev/null || fail "the second run stopped the first"
done

# 2b. A port taken after the check, by a program that had bound it as the
#    servers bind (with SO_REUSEADDR, which the check lets pass, as the
#    servers would bind over it too) and listens once the run has begun its
#    build: the server's own refusal (x11vnc's, the replay's) stops the run
#    with status 3 and the same message, leaving nothing running.
step "a port taken after the check"
late_vnc=$((vnc_port + 2)) late_live=$((live_port + 2))
for port_kind in VNC live; do
  port=$late_vnc
  [ "$port_kind" = VNC ] || port=$late_live
  hold_port "$port" listening-later
  start_run "late-$port_kind" "$late_vnc" "$late_live"
  deadline=$((SECONDS + 150))
  until grep -q -- '-- Build files have been written' "$work/late-$port_kind.out"; do
    kill -0 "$run_pid" 2>/dev/null || fail "a run on a $port_kind port taken later ended before its build"
    [ "$SECONDS" -lt "$deadline" ] || fail "a run on a $port_kind port taken later does not build"
    sleep 0.1
  done
  kill -USR1 "$holder_pid"
  wait_ended "$run_pid"
  release_port "$holder_pid"
  [ "$run_status" = 3 ] || fail "a run on a $port_kind port taken later ended with $run_status, not 3"
  grep -q "$port_kind port $port of 127.0.0.1 is already in use" "$work/late-$port_kind.out" ||
    fail "a run on a $port_kind port taken later does not say so"
done

# 3. The setup dialog, closed by Esc typed through VNC as Ok would, leaves
#    the model's window on the screen: a screenshot over VNC of the whole
#    1920 x 1080 screen finds each corner's square, and the model's colour
#    between them (away from the centre, where the VNC server draws the
#    pointer). Esc is typed again until the dialog takes it; each time
#    the screen is looked at for a while before the next Esc, which would
#    end the display.
step "the model whole over VNC"
wait_for_screen "$first" "$vnc_port" 1920x1080 "20 20 255 0 0" "1899 20 0 255 0" "20 1059 0 0 255" \
  "1899 1059 255 255 0" "700 300 0 0 128"

# 4. Esc typed through VNC ends the display, and with it everything else;
#    the display's status is the run's. The window may take a moment to
#    take keys, so Esc is typed until the run ends.
step "Esc typed through VNC"
deadline=$((SECONDS + 60))
while kill -0 "$first" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
  (vnc_client "$vnc_port" escape) >/dev/null 2>&1 || true # a subshell: the server may hang up
  sleep 1
done
wait_ended "$first"
[ "$run_status" = 0 ] || fail "the display ended by Esc gave status $run_status"
[ -z "$(listeners "$vnc_port")" ] || fail "the VNC port still listens after the display ended"

# 5. A first run in a new folder (no model of the operator's): the default
#    model, rescaled to the screen (QX_SCREEN's default), fills it; the
#    folder keeps it as the current model. Stopped from outside, as below.
step "a first run's model fills the screen"
start_run fresh "$vnc_port" "$live_port"
fresh=$run_pid
wait_served fresh
mapfile -t points < <(filled_screen_points 1920 1080)
wait_for_screen "$fresh" "$vnc_port" 1920x1080 "${points[@]}"
[ -e "$work/fresh/panovis.ini" ] || fail "the first run left no model in its folder"
kill -TERM "$fresh"
wait_ended "$fresh"
[ "$run_status" = 143 ] || fail "TERM to the script: status $run_status, not 143"

# 5b. A first run whose default model is damaged: the rescale keeps it aside
#    (.bad) and the run says so; the display starts on the second default
#    model at its own size (its grid's header row ends at x 780, the screen
#    beyond is black) and keeps that as the current model.
step "a first run with a damaged default model"
mkdir -p "$work/damaged"
head -c 5000 /dev/urandom >"$work/damaged/default_800_600.dis"
cp "$work/damaged/default_800_600.dis" "$work/damaged.bytes"
start_run damaged "$vnc_port" "$live_port"
damaged=$run_pid
wait_served damaged
grep -q 'The default model default_800_600.dis is damaged and is kept aside with .bad (above); the display starts on the second default model, default1_800_600.dis, at its own size' \
  "$work/damaged.out" || fail "a run with a damaged default model does not say what the display shows"
cmp -s "$work/damaged.bytes" "$work/damaged/default_800_600.dis.bad" ||
  fail "the damaged default model was not kept aside as default_800_600.dis.bad"
wait_for_screen "$damaged" "$vnc_port" 1920x1080 "22 118 192 192 192" "770 118 192 192 192" \
  "1000 118 0 0 0" "1916 540 0 0 0"
kill -TERM "$damaged"
wait_ended "$damaged"
[ "$run_status" = 143 ] || fail "TERM to the script: status $run_status, not 143"
tr -d '\r' <"$work/damaged/user.ini" | grep -qx 'MODEL_NAME=DEFAULT1_800_600' ||
  fail "the display did not keep the second default model: $(grep MODEL_NAME "$work/damaged/user.ini")"

# 6. Without a runtime folder of the session's, each run made a private one
#    for the display (so Qt had nothing to warn about) and removed it.
check_runtime_folders
echo "run.sh over VNC: bad settings refused, local only, refused on taken ports (also taken late)," \
     "an operator's 1920 x 1080 model kept and whole, a first run's model fills the screen," \
     "a damaged default model set aside for the second, nothing left behind"

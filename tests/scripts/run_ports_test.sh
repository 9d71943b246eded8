#!/usr/bin/env bash
# The run command refuses a port already in use, the VNC port or the live
# port, with status 3 and a message that names it, at once: before it
# installs, builds or starts anything, or makes its folder. In use means
# bound by another program, whether it listens yet or not, on 127.0.0.1 or
# on every address; the closed connections that an earlier run left on a
# port (TIME_WAIT) do not count, as the servers bind over them.
# The check comes before the build, so nothing needs to be built: each run
# is given a build folder that does not exist, and one that went past the
# check would start a whole build there, which the checks below catch.
# Arguments: the source folder, the build folder, the build type.
# Exit status 77 (skipped) when perl or setsid is missing.
set -euo pipefail
src=$1 build=$2 type=$3
work_name=qx-run-ports-test
needed_tools=(perl setsid)
# shellcheck source=tests/scripts/run_support.sh
source "$(dirname "$0")/run_support.sh"

# Each case: the session (vnc: none of its own, so the VNC port is looked at
# first; graphical: only the live port is), how the VNC port and the live
# port are held ("-": not at all; see hold_port, and "time-wait" for the
# closed connections of an earlier run), and the port the run must name.
# Served over VNC, the live port is held listening, which any check sees, so
# that a run which missed the VNC port names the wrong port at once instead
# of going on to install the VNC servers. The graphical cases come first: a
# run that misses the live port there goes on to a build, in its own folder.
cases=(
  "graphical - bound live"
  "graphical - bound-any live"
  "graphical - listening live"
  "vnc bound listening VNC"
  "vnc bound-any listening VNC"
  "vnc listening listening VNC"
  "vnc time-wait listening live"
)
# Ports held over a case: by a holder's pid.
holding=()
hold() {
  local port=$1 how=$2
  case "$how" in
    -) ;;
    time-wait) leave_time_wait "$port" ;;
    bound-any) hold_port "$port" bound any && holding+=("$holder_pid") ;;
    *) hold_port "$port" "$how" && holding+=("$holder_pid") ;;
  esac
}

run_folder=0
for i in "${!cases[@]}"; do
  read -r session vnc_how live_how named <<<"${cases[$i]}"
  name=case-$i
  step "$session session, VNC port $vnc_how, live port $live_how"
  # Fresh ports for each case: closed connections stay a minute.
  vnc=$(pick_ports)
  live=$((vnc + 1))
  holding=()
  hold "$vnc" "$vnc_how"
  hold "$live" "$live_how"
  run_env=(QX_BUILD_DIR="$work/$name.build")
  [ "$session" = vnc ] || run_env+=(QT_QPA_PLATFORM=offscreen)
  started=$(date +%s%N)
  start_run "$name" "$vnc" "$live"
  wait_ended "$run_pid" 10
  took_ms=$((($(date +%s%N) - started) / 1000000))
  for pid in "${holding[@]}"; do release_port "$pid"; done

  what="${cases[$i]}"
  [ "$run_status" = 3 ] || fail "$what: status $run_status, not 3"
  port=$vnc
  [ "$named" = VNC ] || port=$live
  grep -q "^The $named port $port of 127.0.0.1 is already in use" "$work/$name.out" ||
    fail "$what: the run does not name the $named port $port as in use"
  [ ! -e "$work/$name" ] || fail "$what: the run folder was made"
  [ ! -e "$work/$name.build" ] || fail "$what: the build folder was made"
  if grep -q -- 'apt-get\|Reading package\|-- Configuring\|ninja' "$work/$name.out"; then
    fail "$what: the run installed or built before it stopped"
  fi
  # At once: a run that gets as far as its build, or its X server, takes
  # seconds more.
  [ "$took_ms" -lt 3000 ] || fail "$what: the run took $took_ms ms to stop"
done
echo "run.sh refused ${#cases[@]} ports in use (bound or listening, on 127.0.0.1 or every address)" \
     "before anything was built or started; closed connections let pass"

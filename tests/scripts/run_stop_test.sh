#!/usr/bin/env bash
# The run command stopped from outside while it serves the display over VNC:
# the script alone (TERM, as a supervisor stops it) or its whole group
# (INT, as Ctrl-C in a terminal does), ten times each. Every stop must let
# the display write the operator's settings (user.ini) before its X server
# goes, end with status 128 + the signal, and leave nothing running. The
# order of the ending is a race, so it is run many times; each run is a
# first run, in a folder of its own, and is stopped once the display shows
# its model (the default, rescaled to the screen).
# Arguments: the source folder, the build folder, the build type.
# Exit status 77 (skipped) when the virtual X and VNC servers are missing.
set -euo pipefail
src=$1 build=$2 type=$3
work_name=qx-run-stop-test
# shellcheck source=tests/scripts/run_support.sh
source "$(dirname "$0")/run_support.sh"

rounds=10
# Each case: the signal, whom it is sent to, the run's status.
cases=("TERM script 143" "INT group 130")
# A screen other than the default: the first run's model follows QX_SCREEN.
width=1024 height=768
mapfile -t points < <(filled_screen_points "$width" "$height")
base=$(pick_ports)

# The operator's settings before the start lack LANGUAGE and hold a page
# time of 0, which the display writes back as the 20000 ms it means: both
# are seen in the file only when the display has written it at its end.
# Speaker mode, ticked before, must still be on.
settings_before() {
  printf '[Parameters]\r\nMODE_SPEAKER=1\r\nRANKING_PAGE_DURATION=0\r\n'
}
written_at_end() {
  local file=$1 key value
  for key in LANGUAGE=0 RANKING_PAGE_DURATION=20000 MODE_SPEAKER=1; do
    value=$(tr -d '\r' <"$file" | grep -x "$key") || return 1
    [ -n "$value" ] || return 1
  done
}

lost=()
for ((round = 1; round <= rounds; round++)); do
  step "round $round of $rounds: ${cases[*]}"
  pids=()
  # Both runs at once, started one after the other so that their builds
  # do not overlap.
  for i in "${!cases[@]}"; do
    read -r signal target _ <<<"${cases[$i]}"
    name=$signal-$target-$round
    mkdir -p "$work/$name"
    settings_before >"$work/$name/user.ini"
    start_run "$name" $((base + 2 * i)) $((base + 2 * i + 1)) "${width}x$height"
    wait_served "$name"
    pids[i]=$run_pid
  done
  for i in "${!cases[@]}"; do
    wait_for_screen "${pids[$i]}" $((base + 2 * i)) "${width}x$height" "${points[@]}"
  done
  for i in "${!cases[@]}"; do
    read -r signal target status <<<"${cases[$i]}"
    run_pid=${pids[$i]}
    if [ "$target" = script ]; then kill "-$signal" "$run_pid"; else kill "-$signal" -- "-$run_pid"; fi
  done
  for i in "${!cases[@]}"; do
    read -r signal target status <<<"${cases[$i]}"
    wait_ended "${pids[$i]}"
    [ "$run_status" = "$status" ] || fail "$signal to the $target: status $run_status, not $status"
    written_at_end "$work/$signal-$target-$round/user.ini" || lost+=("$signal-to-the-$target-$round")
  done
done
check_runtime_folders
[ "${#lost[@]}" = 0 ] ||
  fail "user.ini not written at the end in ${#lost[@]} of $((rounds * ${#cases[@]})) stops: ${lost[*]}"
echo "run.sh stopped from outside $((rounds * ${#cases[@]})) times: user.ini written every time," \
     "nothing left behind"

#!/usr/bin/env bash
# The run command on a machine without a graphical session, for real: bad
# settings are refused before anything is built, it serves the display over
# VNC on 127.0.0.1 only, a viewer's handshake is answered there, a second run
# on the same port is refused with a clear message before it builds, a model
# of 1920 x 1080 shows whole on the screen of that size (a screenshot over
# VNC), the display has a private runtime folder that goes with the run, and
# however the display ends (Esc typed through VNC, the script stopped on its
# own, Ctrl-C to the whole group) nothing it started is left.
# Each run has a session of its own, so what it left behind is found by the
# session id, whatever the process.
# Arguments: the source folder, the build folder, the build type.
# Exit status 77 (skipped) when the virtual X and VNC servers are missing.
set -euo pipefail
src=$1 build=$2 type=$3
for tool in Xvfb x11vnc xauth setpriv setsid; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (bash scripts/setup.sh run)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qx-run-vnc-test.XXXXXX")
sessions=()
# On the way out (after a failure) each run still going is asked to end as
# a user would, so that it removes its own files; what remains is killed.
cleanup() {
  local sid pid _ waited=0
  for sid in "${sessions[@]}"; do
    [ -n "$(session_processes "$sid")" ] || continue
    if kill -TERM "$sid" 2>/dev/null; then waited=1; fi
  done
  [ "$waited" = 0 ] || sleep 3
  for sid in "${sessions[@]}"; do
    while read -r pid _; do kill -KILL "$pid" 2>/dev/null || true; done < <(session_processes "$sid")
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  local f
  for f in "$work"/*.out; do
    [ -e "$f" ] && { echo "--- $(basename "$f")" >&2; grep -v '^\[' "$f" >&2 || true; }
  done
  exit 1
}

# The processes of session $1, "pid name" a line.
session_processes() {
  local sid=$1 p stat rest s comm
  for p in /proc/[0-9]*; do
    read -r stat 2>/dev/null <"$p/stat" || continue
    rest=${stat##*) }
    read -r _ _ _ s _ <<<"$rest"
    if [ "$s" = "$sid" ]; then
      read -r comm 2>/dev/null <"$p/comm" || comm='?'
      echo "${p#/proc/} $comm"
    fi
  done
}

# The local addresses (hex, as /proc/net shows them) listening on TCP port $1.
listeners() {
  awk -v port="$(printf '%04X' "$1")" \
    '$4 == "0A" { n = split($2, a, ":"); if (a[n] == port) print a[1] }' /proc/net/tcp /proc/net/tcp6
}

# The first of four ports in a row, in the registered range, with nothing
# listening on them: a VNC port and a live port for each of two runs at once.
pick_ports() {
  local p=$((20000 + RANDOM % 12000))
  while [ -n "$(listeners "$p")$(listeners $((p + 1)))$(listeners $((p + 2)))$(listeners $((p + 3)))" ]; do
    p=$((p + 4))
  done
  echo "$p"
}
base=$(pick_ports)
vnc_port=$base live_port=$((base + 1))

# Starts run.sh in a session of its own with no graphical session, as run
# $1 (its folder and output file), on a screen of $4 (run.sh's default when
# not given); sets run_pid, which is also its session.
start_run() {
  local name=$1 vnc=$2 live=$3 screen=${4:-} sid=
  mkdir -p "$work/$name" "$work/$name.tmp"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR \
    TMPDIR="$work/$name.tmp" QX_BUILD_DIR="$build" QX_BUILD_TYPE="$type" QX_RUN_DIR="$work/$name" \
    QX_VNC_PORT="$vnc" QX_LIVE_PORT="$live" QX_SCREEN="$screen" \
    env --default-signal=INT setsid bash "$src/scripts/run.sh" >"$work/$name.out" 2>&1 &
  # (A job of this script starts with Ctrl-C ignored; a terminal's run.sh
  # does not, so the default comes back for it.)
  run_pid=$!
  sessions+=("$run_pid")
  # setsid makes the session in place (the job leads no group), so its id is
  # run.sh's pid once it has run. A run refused at once may be gone by then.
  local deadline=$((SECONDS + 10))
  until read -r sid _ < <(session_processes "$run_pid") && [ "$sid" = "$run_pid" ]; do
    kill -0 "$run_pid" 2>/dev/null || break
    [ "$SECONDS" -lt "$deadline" ] || fail "run $name is not in a session of its own"
    sleep 0.1
  done
}

# Waits until run $1 serves VNC and every process it starts is up.
wait_served() {
  local name=$1 deadline=$((SECONDS + 150)) names
  until grep -q 'served over VNC' "$work/$name.out"; do
    kill -0 "$run_pid" 2>/dev/null || fail "run $name ended before serving VNC"
    [ "$SECONDS" -lt "$deadline" ] || fail "run $name does not serve VNC"
    sleep 0.2
  done
  deadline=$((SECONDS + 60))
  until names=$(session_processes "$run_pid" | awk '{ print $2 }' | sort | tr '\n' ' ') &&
    [[ $names == *Xvfb*fake_timing_com*skidisplay*x11vnc* ]]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "run $name has not started all it starts: $names"
    sleep 0.2
  done
}

# Waits for run.sh (pid $1) to end, sets run_status, and checks that its
# session is empty at once: nothing it started outlives it.
wait_ended() {
  local pid=$1 deadline=$((SECONDS + 60)) left
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "run.sh ($pid) does not end"
    sleep 0.2
  done
  run_status=0
  wait "$pid" || run_status=$?
  left=$(session_processes "$pid")
  [ -z "$left" ] || fail "left running after run.sh ended: $(echo "$left" | tr '\n' ' ')"
}

# A VNC viewer's opening, on fd 3, after the server's greeting (protocol
# 3.8, no password, shared); sets screen_width and screen_height from the
# server's init.
vnc_handshake() {
  local count init
  printf 'RFB 003.008\n' >&3
  count=$(timeout 10 head -c 1 <&3 | od -An -tu1)
  timeout 10 head -c "$count" <&3 >/dev/null
  printf '\001' >&3 # security type None
  [ "$(timeout 10 head -c 4 <&3 | od -An -tu1 | tr -d ' ')" = 0000 ] || fail "VNC security handshake refused"
  printf '\001' >&3 # ClientInit, shared
  # ServerInit: size, pixel format, then the desktop name's length and text.
  read -r -a init < <(timeout 10 head -c 24 <&3 | od -An -tu1 -v | tr '\n' ' ')
  [ "${#init[@]}" = 24 ] || fail "no VNC server init"
  screen_width=$((init[0] * 256 + init[1]))
  screen_height=$((init[2] * 256 + init[3]))
  timeout 10 head -c $((((init[20] * 256 + init[21]) * 256 + init[22]) * 256 + init[23])) <&3 >/dev/null
}

# A VNC viewer's opening on port $1; with "escape" it then types Esc.
# Prints the server's greeting.
vnc_client() {
  local port=$1 action=${2:-} greeting
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  greeting=$(timeout 10 head -c 12 <&3 | tr -d '\n')
  echo "$greeting"
  if [ "$action" = escape ]; then
    vnc_handshake
    printf '\004\001\000\000\000\000\377\033\004\000\000\000\000\000\377\033' >&3 # Esc down, up
    sleep 0.5
  fi
  exec 3>&-
}

# The two bytes of $1, most significant first, as printf escapes.
u16() { printf '\\%03o\\%03o' $(($1 >> 8)) $(($1 & 255)); }

# A screenshot over VNC from port $1 into file $2: the whole screen, as
# the server's init gives its size (screen_width, screen_height), 4 bytes
# a pixel (red, green, blue, unused), row after row.
vnc_screenshot() {
  local port=$1 file=$2 header type rects rect x y w h row
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  timeout 10 head -c 12 <&3 >/dev/null
  vnc_handshake
  # SetPixelFormat: 32 bits, depth 24, little-endian true colour, red in
  # the lowest byte; SetEncodings: raw only; then the whole screen.
  printf '\000\000\000\000\040\030\000\001\000\377\000\377\000\377\000\010\020\000\000\000' >&3
  printf '\002\000\000\001\000\000\000\000' >&3
  # shellcheck disable=SC2059
  printf "\\003\\000\\000\\000\\000\\000$(u16 "$screen_width")$(u16 "$screen_height")" >&3
  rm -f "$file"
  truncate -s $((screen_width * screen_height * 4)) "$file"
  # The update, after any bell the server rings first.
  type=2
  while [ "$type" = 2 ]; do
    type=$(timeout 10 head -c 1 <&3 | od -An -tu1 | tr -d ' ')
  done
  read -r -a header < <(timeout 10 head -c 3 <&3 | od -An -tu1 -v | tr '\n' ' ')
  if [ "$type" != 0 ] || [ "${#header[@]}" != 3 ]; then
    exec 3>&-
    return 1
  fi
  rects=$((header[1] * 256 + header[2]))
  for ((rect = 0; rect < rects; rect++)); do
    read -r -a header < <(timeout 10 head -c 12 <&3 | od -An -tu1 -v | tr '\n' ' ')
    x=$((header[0] * 256 + header[1])) y=$((header[2] * 256 + header[3]))
    w=$((header[4] * 256 + header[5])) h=$((header[6] * 256 + header[7]))
    if [ "${#header[@]}" != 12 ] || [ "${header[*]:8}" != "0 0 0 0" ]; then # raw only
      exec 3>&-
      return 1
    fi
    # Whole rows in one piece, else row by row.
    local rows=1 width=$w
    if [ "$w" = "$screen_width" ]; then rows=$h width=$((w * h)); fi
    for ((row = y; row < y + h; row += rows)); do
      timeout 10 head -c $((width * 4)) <&3 |
        dd of="$file" bs=65536 iflag=fullblock oflag=seek_bytes seek=$(((row * screen_width + x) * 4)) \
          conv=notrunc status=none
    done
  done
  exec 3>&-
}

# The colour of pixel ($2, $3) of screenshot $1, as "red green blue".
pixel() {
  od -An -tu1 -v -j $((($3 * screen_width + $2) * 4)) -N 3 "$1" | awk '{ print $1, $2, $3 }'
}

step() { echo "[${SECONDS}s] $*"; }

# 0. A bad setting stops the run with status 2 before anything is built
#    or started, and names the setting.
step "bad settings"
bad_settings=("QX_SCREEN=1920" "QX_SCREEN=80019x1080" "QX_SCREEN=1920x1080x24" "QX_SCREEN=320x200"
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
# The first run shows a model of 1920 x 1080 (a square of its own colour in
# each corner) on a screen of that size.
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

# 3. The setup dialog, closed by Esc typed through VNC as Ok would, leaves
#    the model's window on the screen: a screenshot over VNC of the whole
#    1920 x 1080 screen finds each corner's square, and the model's colour
#    between them (away from the centre, where the VNC server draws the
#    pointer). Esc is typed again until the dialog takes it; each time
#    the screen is looked at for a while before the next Esc, which would
#    end the display.
step "the model whole over VNC"
corners=("20 20 255 0 0" "1899 20 0 255 0" "20 1059 0 0 255" "1899 1059 255 255 0" "700 300 0 0 128")
seen=
deadline=$((SECONDS + 90))
while [ -z "$seen" ] && [ "$SECONDS" -lt "$deadline" ]; do
  kill -0 "$first" 2>/dev/null || fail "the display ended before its model was seen"
  (vnc_client "$vnc_port" escape) >/dev/null 2>&1 || true
  for _ in $(seq 10); do
    sleep 1
    vnc_screenshot "$vnc_port" "$work/screen.rgbx" || continue
    [ "$screen_width x $screen_height" = "1920 x 1080" ] ||
      fail "the screen is $screen_width x $screen_height, not 1920 x 1080"
    seen=yes
    for corner in "${corners[@]}"; do
      read -r x y colour <<<"$corner"
      [ "$(pixel "$work/screen.rgbx" "$x" "$y")" = "$colour" ] || seen=
    done
    [ -z "$seen" ] || break
  done
done
if [ -z "$seen" ]; then
  for corner in "${corners[@]}"; do
    read -r x y _ <<<"$corner"
    echo "pixel $x $y: $(pixel "$work/screen.rgbx" "$x" "$y")" >&2
  done
  fail "the 1920 x 1080 model is not whole on the screen"
fi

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

# 5. Stopped from outside: the script alone (kill), or its whole group as
#    Ctrl-C in a terminal does. Status 128 + the signal. Both runs at once,
#    started one after the other so that their builds do not overlap.
cases=("TERM script 143" "INT group 130")
pids=()
step "stopped from outside: ${cases[*]}"
for i in "${!cases[@]}"; do
  read -r signal target _ <<<"${cases[$i]}"
  start_run "$signal-$target" $((base + 2 * i)) $((base + 2 * i + 1))
  wait_served "$signal-$target"
  pids[i]=$run_pid
done
for i in "${!cases[@]}"; do
  read -r signal target status <<<"${cases[$i]}"
  run_pid=${pids[$i]}
  if [ "$target" = script ]; then kill "-$signal" "$run_pid"; else kill "-$signal" -- "-$run_pid"; fi
  wait_ended "$run_pid"
  [ "$run_status" = "$status" ] || fail "$signal to the $target: status $run_status, not $status"
done
# 6. Without a runtime folder of the session's, each run made a private one
#    for the display (so Qt had nothing to warn about) and removed it.
left=$(find "$work" -mindepth 2 -maxdepth 2 -name 'qx-runtime.*')
[ -z "$left" ] || fail "runtime folders left behind: $left"
if grep -l 'XDG_RUNTIME_DIR' "$work"/*.out; then fail "the display warned about its runtime folder"; fi
echo "run.sh over VNC: bad settings refused, local only, refused on taken ports," \
     "a 1920 x 1080 model whole, nothing left behind"

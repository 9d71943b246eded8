# shellcheck shell=bash disable=SC2034,SC2154
# What the tests of the run command (scripts/run.sh) share, sourced by each:
# runs of the real script, each in a session of its own with no graphical
# session, so that what a run left behind is found by the session id whatever
# the process; ports held as other programs hold them; a VNC viewer's
# opening, typing and screenshots in bash; and the checks of what the screen
# shows. The sourcing test sets src, build and type (the source folder, the
# build folder, the build type) and names its work folder's prefix in
# work_name, and reads run_pid, run_status and holder_pid set here (so the
# checker is told not to look for them in this file alone). The test is
# skipped (exit 77) when the virtual X and VNC servers are missing, or what
# it names in needed_tools instead.
[ -n "${needed_tools+set}" ] || needed_tools=(Xvfb x11vnc xauth setpriv setsid)
for tool in "${needed_tools[@]}"; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (bash scripts/setup.sh run installs the X and VNC servers)"
    exit 77
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/$work_name.XXXXXX")
sessions=()
holders=()
# On the way out (after a failure) each run still going is asked to end as
# a user would, so that it removes its own files; what remains is killed,
# and so are the ports' holders.
cleanup() {
  local sid pid _ waited=0
  for pid in "${holders[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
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

# The local addresses (hex) of the connections of TCP port $1 that the
# system keeps closed for a while (TIME_WAIT).
time_waits() {
  awk -v port="$(printf '%04X' "$1")" \
    '$4 == "06" { n = split($2, a, ":"); if (a[n] == port) print a[1] }' /proc/net/tcp
}

# Holds port $1 as another program would, until released (release_port) or
# two minutes have passed: $2 "bound" (bound without SO_REUSEADDR, not
# listening yet), "listening" or "listening-later" (bound as the run's
# servers bind, with SO_REUSEADDR, and listening once sent USR1); $3 "any"
# binds every address instead of 127.0.0.1. Returns once the port is held;
# sets holder_pid.
hold_port() {
  local port=$1 how=$2 address=${3:-local} ready=$work/held.$1
  rm -f "$ready"
  perl -MSocket -e '
    my ($port, $how, $address, $ready) = @ARGV;
    socket(my $s, PF_INET, SOCK_STREAM, 0) or die "socket: $!\n";
    if ($how eq "listening-later") {
      setsockopt($s, SOL_SOCKET, SO_REUSEADDR, 1) or die "SO_REUSEADDR: $!\n";
    }
    my $ip = $address eq "any" ? INADDR_ANY : INADDR_LOOPBACK;
    bind($s, pack_sockaddr_in($port, $ip)) or die "port $port: $!\n";
    if ($how eq "listening") { listen($s, 8) or die "listen: $!\n" }
    $SIG{USR1} = sub { listen($s, 8) or die "listen: $!\n" };
    open(my $f, ">", $ready) or die "$ready: $!\n";
    close($f);
    sleep 1 for 1 .. 120;
  ' "$port" "$how" "$address" "$ready" &
  holder_pid=$!
  holders+=("$holder_pid")
  until [ -e "$ready" ]; do
    kill -0 "$holder_pid" 2>/dev/null || fail "port $port could not be held ($how)"
    sleep 0.05
  done
}

# Ends the holder of pid $1.
release_port() {
  kill -TERM "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# Leaves port $1 of 127.0.0.1 as a run's server leaves it when it closes its
# connections first: nothing bound, but closed connections kept a minute
# (TIME_WAIT), which a bind without SO_REUSEADDR is refused over.
leave_time_wait() {
  local port=$1
  perl -MSocket -e '
    my $address = pack_sockaddr_in($ARGV[0], INADDR_LOOPBACK);
    socket(my $server, PF_INET, SOCK_STREAM, 0) or die "socket: $!\n";
    setsockopt($server, SOL_SOCKET, SO_REUSEADDR, 1) or die "SO_REUSEADDR: $!\n";
    bind($server, $address) or die "bind: $!\n";
    listen($server, 8) or die "listen: $!\n";
    socket(my $client, PF_INET, SOCK_STREAM, 0) or die "socket: $!\n";
    connect($client, $address) or die "connect: $!\n";
    accept(my $connection, $server) or die "accept: $!\n";
    close($connection);
    sysread($client, my $byte, 1);
    close($client);
    close($server);
  ' "$port" || fail "no closed connection could be left on port $port"
  [ -n "$(time_waits "$port")" ] || fail "port $port has no closed connection kept"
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

# Starts run.sh in a session of its own with no graphical session, as run
# $1 (its folder and output file), on a screen of $4 (run.sh's default when
# not given), with the settings of run_env added (VAR=value each, over those
# given here); sets run_pid, which is also its session. With run_folder=0
# the run's folder is not made beforehand.
run_env=()
run_folder=1
start_run() {
  local name=$1 vnc=$2 live=$3 screen=${4:-} sid=
  [ "$run_folder" = 0 ] || mkdir -p "$work/$name"
  mkdir -p "$work/$name.tmp"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR \
    TMPDIR="$work/$name.tmp" QX_BUILD_DIR="$build" QX_BUILD_TYPE="$type" QX_RUN_DIR="$work/$name" \
    QX_VNC_PORT="$vnc" QX_LIVE_PORT="$live" QX_SCREEN="$screen" "${run_env[@]}" \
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

# Waits for run.sh (pid $1) to end, for $2 seconds at most (60), sets
# run_status, and checks that its session is empty at once: nothing it
# started outlives it.
wait_ended() {
  local pid=$1 deadline=$((SECONDS + ${2:-60})) left
  while kill -0 "$pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "run.sh ($pid) does not end within ${2:-60} s"
    sleep 0.1
  done
  run_status=0
  wait "$pid" || run_status=$?
  left=$(session_processes "$pid")
  [ -z "$left" ] || fail "left running after run.sh ended: $(echo "$left" | tr '\n' ' ')"
}

# A VNC viewer's opening, on fd 3, after the server's greeting (protocol
# 3.8, no password, shared); sets screen_width and screen_height from the
# server's init. Fails (status 1) when the server refuses or hangs up, as it
# does when the display, and the run with it, has just ended.
vnc_handshake() {
  local count init
  printf 'RFB 003.008\n' >&3
  count=$(timeout 10 head -c 1 <&3 | od -An -tu1)
  timeout 10 head -c "$count" <&3 >/dev/null
  printf '\001' >&3 # security type None
  [ "$(timeout 10 head -c 4 <&3 | od -An -tu1 | tr -d ' ')" = 0000 ] || return 1
  printf '\001' >&3 # ClientInit, shared
  # ServerInit: size, pixel format, then the desktop name's length and text.
  read -r -a init < <(timeout 10 head -c 24 <&3 | od -An -tu1 -v | tr '\n' ' ')
  [ "${#init[@]}" = 24 ] || return 1
  screen_width=$((init[0] * 256 + init[1]))
  screen_height=$((init[2] * 256 + init[3]))
  timeout 10 head -c $((((init[20] * 256 + init[21]) * 256 + init[22]) * 256 + init[23])) <&3 >/dev/null
}

# A VNC viewer's opening on port $1; with "escape" it then types Esc.
# Prints the server's greeting.
vnc_client() {
  local port=$1 action=${2:-} greeting
  { exec 3<>"/dev/tcp/127.0.0.1/$port"; } 2>/dev/null || return 1
  greeting=$(timeout 10 head -c 12 <&3 | tr -d '\n')
  echo "$greeting"
  if [ "$action" = escape ]; then
    vnc_handshake || { exec 3>&-; return 1; }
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
  { exec 3<>"/dev/tcp/127.0.0.1/$port"; } 2>/dev/null || return 1
  timeout 10 head -c 12 <&3 >/dev/null
  vnc_handshake || { exec 3>&-; return 1; }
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

# Waits until the screen of the run whose script is $1, served on port $2,
# is $3 (WIDTHxHEIGHT) and shows every point that follows ("x y red green
# blue"): the model's window, once the setup dialog that opens at start has
# been closed by Esc typed through VNC, as Ok would. Esc is typed again until
# the dialog takes it; each time the screen is looked at for a while before
# the next Esc, which would end the display. The last screenshot stays in
# $work/screen.rgbx.
wait_for_screen() {
  local pid=$1 port=$2 size=$3 point x y colour seen='' deadline=$((SECONDS + 90))
  shift 3
  rm -f "$work/screen.rgbx"
  while [ -z "$seen" ] && kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    (vnc_client "$port" escape) >/dev/null 2>&1 || true # a subshell: the server may hang up
    for _ in $(seq 10); do
      sleep 1
      # In a subshell: a server that hangs up (the display ended) may end it
      # by SIGPIPE.
      (vnc_screenshot "$port" "$work/screen.rgbx" &&
        echo "$screen_width $screen_height" >"$work/screen.size") || continue
      read -r screen_width screen_height <"$work/screen.size"
      [ "${screen_width}x$screen_height" = "$size" ] ||
        fail "the screen is ${screen_width}x$screen_height, not $size"
      seen=yes
      for point in "$@"; do
        read -r x y colour <<<"$point"
        [ "$(pixel "$work/screen.rgbx" "$x" "$y")" = "$colour" ] || seen=
      done
      [ -z "$seen" ] || break
    done
  done
  [ -z "$seen" ] || return 0
  if [ -e "$work/screen.rgbx" ]; then
    for point in "$@"; do
      read -r x y colour <<<"$point"
      seen=$(pixel "$work/screen.rgbx" "$x" "$y")
      [ "$seen" = "$colour" ] || echo "pixel $x $y: $seen, not $colour" >&2
    done
  fi
  kill -0 "$pid" 2>/dev/null || fail "the display ended before its model was seen as expected"
  fail "the model's window is not as expected on the $size screen"
}

# The points that show the default model (display/models/default_800_600.ini)
# rescaled to fill a screen of $1 x $2: its title band across the top
# corners, its navy at the bottom corners and at the right edge's middle (the
# model at its own size leaves those of a larger screen black).
filled_screen_points() {
  local w=$1 h=$2 band="0 32 96" navy="0 0 128"
  printf '%s\n' "3 3 $band" "$((w - 4)) 3 $band" "3 $((h - 4)) $navy" \
    "$((w - 4)) $((h - 4)) $navy" "$((w - 4)) $((h / 2)) $navy"
}

# Without a runtime folder of the session's, each run made a private one for
# the display (so Qt had nothing to warn about) and removed it.
check_runtime_folders() {
  local left
  left=$(find "$work" -mindepth 2 -maxdepth 2 -name 'qx-runtime.*')
  [ -z "$left" ] || fail "runtime folders left behind: $left"
  if grep -l 'XDG_RUNTIME_DIR' "$work"/*.out; then fail "the display warned about its runtime folder"; fi
}

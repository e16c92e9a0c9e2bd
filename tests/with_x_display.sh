#!/bin/sh
# Runs a command on a virtual X display of its own: starts Xvfb on a free display number, runs the
# command with DISPLAY set, stops the server and returns the command's status. Tests started at
# the same time never share a display: the server's lock file decides, and a number taken in the
# meantime is skipped. Display numbers start at 100, never at 0: the framework falls back to :0
# when DISPLAY is unset, and a test that runs without a display must not find one there.
# The screen is 1920x1200x24, or the size ORV_X_SCREEN gives ("WxHxD", as Xvfb's -screen takes it).
#   [ORV_X_SCREEN=WxHxD] with_x_display.sh <command> [arguments...]
# Exits 77 (CTest's skip code for the editor window tests) when Xvfb is not installed.
command -v Xvfb > /dev/null || { echo "Xvfb is missing (tools/install-deps.sh)"; exit 77; }
number_file=$(mktemp "${TMPDIR:-/tmp}/orv-display.XXXXXX")
log_file="$number_file.log"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2> /dev/null && wait "$server" 2> /dev/null
  rm -f "$number_file" "$log_file"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# start_server <number>: true once Xvfb serves that display (it writes the number when it accepts
# connections), false when it stops first (the number was taken).
start_server() {
  : > "$number_file"
  Xvfb ":$1" -displayfd 3 -screen 0 "${ORV_X_SCREEN:-1920x1200x24}" -nolisten tcp 3> "$number_file" > "$log_file" 2>&1 &
  server=$!
  tries=0
  until [ -s "$number_file" ]; do
    if ! kill -0 "$server" 2> /dev/null; then wait "$server" 2> /dev/null; server=""; return 1; fi
    [ $tries -ge 600 ] && { cat "$log_file"; echo "Xvfb did not start"; exit 1; }
    tries=$((tries + 1)); sleep 0.1
  done
}

number=$((100 + $$ % 400))
attempts=0
until [ ! -e "/tmp/.X$number-lock" ] && start_server "$number"; do
  attempts=$((attempts + 1))
  [ $attempts -ge 200 ] && { cat "$log_file"; echo "no free display number for Xvfb"; exit 1; }
  number=$((number + 1))
done
DISPLAY=":$number"
export DISPLAY
status=0
"$@" || status=$?
exit $status

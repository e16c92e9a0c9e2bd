#!/bin/sh
# Runs a command on a virtual X display of its own: starts Xvfb on the first free display number
# (the server picks it and reports it, so tests started at the same time never share or race for
# one), runs the command with DISPLAY set, stops the server and returns the command's status.
#   with_x_display.sh <command> [arguments...]
# Exits 77 (CTest's skip code for the editor window tests) when Xvfb is not installed.
command -v Xvfb > /dev/null || { echo "Xvfb is missing (tools/install-deps.sh)"; exit 77; }
number_file=$(mktemp "${TMPDIR:-/tmp}/orv-display.XXXXXX")
log_file="$number_file.log"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3> "$number_file" > "$log_file" 2>&1 &
server=$!
cleanup() {
  kill "$server" 2> /dev/null && wait "$server" 2> /dev/null
  rm -f "$number_file" "$log_file"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The server writes its display number once it accepts connections.
tries=0
until [ -s "$number_file" ]; do
  if ! kill -0 "$server" 2> /dev/null || [ $tries -ge 600 ]; then
    cat "$log_file"; echo "Xvfb did not start"; exit 1
  fi
  tries=$((tries + 1)); sleep 0.1
done
DISPLAY=":$(head -n 1 "$number_file")"
export DISPLAY
status=0
"$@" || status=$?
exit $status

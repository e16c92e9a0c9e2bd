# Shared by the editor window tests (sourced, not run): the editor's expected size, the host
# tool's editor command run in the background, and real X input through xdotool.
# The sourcing script sets `tool` to the orvhost binary first.
# Needs: xdotool, xwininfo and xdpyinfo (x11-utils), identify (imagemagick), awk.

# The design size of the editor the plug-in returns: width, height with the on-screen keyboard
# hidden, height with it shown. The window is these times the stored scale, truncated (the
# checks allow one pixel either way).
EDITOR_DESIGN_WIDTH=1614
EDITOR_DESIGN_HEIGHT=824
EDITOR_DESIGN_HEIGHT_KEYBOARD=1004
# The scale when none is stored.
EDITOR_DEFAULT_SCALE=0.75

# How long a wait for the state a real click or drag must produce may take, in seconds. Generous:
# a sanitizer build on a loaded machine can take seconds to repaint and resize.
X11_WAIT_SECONDS="${X11_WAIT_SECONDS:-60}"

# In a build with AddressSanitizer: full stacks, so that lsan-x11.supp can name the framework's
# one known leak by its function (other builds ignore these variables).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-x11.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Skips the test (exit code 77, ctest's SKIP_RETURN_CODE) without an X display.
need_display() {
  if [ -z "$DISPLAY" ]; then
    echo "no X display: run under xvfb-run (tools/test.sh does)"
    exit 77
  fi
  for program in xdotool xwininfo xdpyinfo identify; do
    command -v "$program" > /dev/null || { echo "$program is missing (tools/install-deps.sh)"; exit 1; }
  done
}

# fresh_home <folder>: HOME for one run, so each starts from its own settings file.
fresh_home() {
  rm -rf "$1"; mkdir -p "$1"
  export HOME="$1" XDG_CACHE_HOME="$1/cache"
}

settings_file() { echo "$HOME/.config/Brenwick/ORV-Q-7.xml"; }

# write_settings <scale or -> <keyboardvisible: true, false or ->: the plug-in's settings file,
# with "-" leaving that key out.
write_settings() {
  file="$(settings_file)"
  mkdir -p "$(dirname "$file")"
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<PROPERTIES>'
    [ "$1" = "-" ] || echo "  <VALUE name=\"scale\" val=\"$1\"/>"
    [ "$2" = "-" ] || echo "  <VALUE name=\"keyboardvisible\" val=\"$([ "$2" = true ] && echo 1 || echo 0)\"/>"
    echo '</PROPERTIES>'
  } > "$file"
}

# expected_size <scale> <keyboard shown: 0 or 1>: "WxH".
expected_size() {
  height=$EDITOR_DESIGN_HEIGHT
  [ "$2" = 1 ] && height=$EDITOR_DESIGN_HEIGHT_KEYBOARD
  awk -v s="$1" -v w="$EDITOR_DESIGN_WIDTH" -v h="$height" 'BEGIN { printf "%dx%d\n", int (w * s), int (h * s) }'
}

# same_size <"WxH"> <"WxH">: true when width and height each differ by at most one pixel.
same_size() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    split (a, p, "x"); split (b, q, "x")
    dw = p[1] - q[1]; dh = p[2] - q[2]
    exit ! (p[1] > 0 && p[2] > 0 && dw * dw <= 1 && dh * dh <= 1) }'
}

# check_size <what> <actual> <expected>
check_size() {
  same_size "$2" "$3" || { echo "$1 is $2, expected $3"; exit 1; }
  echo "$1: $2 (expected $3)"
}

# The X window's size as the server has it: "WxH".
x_window_size() {
  xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { printf "%dx%d\n", w, h }'
}

# The number of distinct colours in a picture.
colours_in() { identify -format '%k' "$1"; }

# check_clean <output file>: no framework assertion, leak report or sanitizer finding.
check_clean() {
  if grep -E 'JUCE Assertion failure|Leaked objects detected|AddressSanitizer|LeakSanitizer|runtime error:' "$1"; then
    echo "the run reported the lines above"; exit 1
  fi
}

# start_editor <output file> <orvhost editor arguments...>: runs the editor command in the
# background until stop_editor, and waits for its windows. Sets EDITOR_PID, EDITOR_OUT and
# WINDOW_ID (the first window's X id, as the tool printed it).
start_editor() {
  EDITOR_OUT="$1"; shift
  EDITOR_TRIGGER="$EDITOR_OUT.stop"
  rm -f "$EDITOR_TRIGGER"
  "$tool" editor "$@" --seconds 120 --wait-for-file "$EDITOR_TRIGGER" > "$EDITOR_OUT" 2>&1 &
  EDITOR_PID=$!
  tries=0
  until grep -q '^ready$' "$EDITOR_OUT" 2> /dev/null; do
    if ! kill -0 "$EDITOR_PID" 2> /dev/null || [ $tries -ge $((X11_WAIT_SECONDS * 10)) ]; then
      cat "$EDITOR_OUT"; echo "the editor window did not come up"; exit 1
    fi
    tries=$((tries + 1)); sleep 0.1
  done
  WINDOW_ID=$(sed -n 's/^window 1: id \(0x[0-9a-f]*\),.*/\1/p' "$EDITOR_OUT")
  [ -n "$WINDOW_ID" ] || { cat "$EDITOR_OUT"; echo "the tool printed no window id"; exit 1; }
  # On a busy machine the window may be mapped and painted a little after the tool is ready.
  wait_until window_is_viewable || { echo "window $WINDOW_ID never became viewable"; exit 1; }
  sleep 0.5
}

window_is_viewable() { xwininfo -id "$WINDOW_ID" 2> /dev/null | grep -q 'IsViewable'; }

# wait_until <command...>: polls the command every 0.1 s until it succeeds; false when it has not
# within X11_WAIT_SECONDS.
wait_until() {
  tries=0
  until "$@"; do
    [ $tries -ge $((X11_WAIT_SECONDS * 10)) ] && return 1
    tries=$((tries + 1)); sleep 0.1
  done
}

window_has_size() { same_size "$(x_window_size "$WINDOW_ID")" "$1"; }

# wait_for_size <what> <expected "WxH">: waits for window WINDOW_ID to take the size (a resize
# after a click reaches the server asynchronously), then checks it.
wait_for_size() {
  wait_until window_has_size "$2" || true
  check_size "$1" "$(x_window_size "$WINDOW_ID")" "$2"
}

# stop_editor: lets the tool close its windows and finish; fails when it fails.
stop_editor() {
  touch "$EDITOR_TRIGGER"
  status=0
  wait "$EDITOR_PID" || status=$?
  cat "$EDITOR_OUT"
  [ $status -eq 0 ] || { echo "orvhost editor exited with $status"; exit 1; }
  check_clean "$EDITOR_OUT"
}

# find_windows <pid>: the top-level windows of the tool's process, found as a user's tool would
# (decimal ids, one per line).
find_windows() { xdotool search --onlyvisible --pid "$1" --name '^orvhost: '; }

# design_to_window <x> <y> <scale>: window pixel of a point given in design units.
design_to_window() { awk -v x="$1" -v y="$2" -v s="$3" 'BEGIN { printf "%d %d\n", int (x * s), int (y * s) }'; }

# click_design <x> <y> <scale>: a real left click at a design point of window WINDOW_ID.
click_design() {
  set -- $(design_to_window "$1" "$2" "$3")
  xdotool mousemove --window "$WINDOW_ID" "$1" "$2" sleep 0.2 click 1 sleep 0.3
}

# press_design <x> <y> <scale>: a real left-button press held for half a second at a design point.
press_design() {
  set -- $(design_to_window "$1" "$2" "$3")
  xdotool mousemove --window "$WINDOW_ID" "$1" "$2" sleep 0.2 mousedown 1 sleep 0.5 mouseup 1 sleep 0.3
}

# drag_design <x> <y> <dx> <dy> <scale>: a real left-button drag from a design point by (dx, dy)
# window pixels, in ten steps, as a hand moves.
drag_design() {
  set -- $(design_to_window "$1" "$2" "$5") "$3" "$4"
  xdotool mousemove --window "$WINDOW_ID" "$1" "$2" sleep 0.2 mousedown 1 sleep 0.1
  step=1
  while [ $step -le 10 ]; do
    x=$(( $1 + $3 * step / 10 )); y=$(( $2 + $4 * step / 10 ))
    xdotool mousemove --window "$WINDOW_ID" "$x" "$y" sleep 0.05
    step=$((step + 1))
  done
  xdotool mouseup 1 sleep 0.3
}

# The value columns of one parameter in the tool's report: "<at open> <at close>".
param_values() {
  awk -F '\t' -v name="$2" '$1 == "param" && $2 == 1 && $3 == name { print $5, $6 }' "$1"
}

# The host-side reports of one parameter: "<changes> <gestures begun> <gestures ended>".
host_changes() {
  awk -F '\t' -v name="$2" '$1 == "host change" && $2 == 1 && $3 == name { print $4, $5, $6 }' "$1"
}

#!/bin/sh
# The host tool opens the plug-in's editor through the format adapter in a real top-level window:
# the window (as the tool and as the X server see it) and the editor have the size the stored
# scale and keyboard setting give, the tool's process owns it, and a screenshot taken from the X
# server is the window's size, not blank, and shows the display's text and the tuning label.
#   editor_window.sh <orvhost> <plugin> <work folder>
set -e
tool="$1"; plugin="$2"; work="$3"
. "$(dirname "$0")/editor_x11_support.sh"
need_display
rm -rf "$work"; mkdir -p "$work"

# stored scale, stored "keyboardvisible" ("-": not stored), the scale the editor should use,
# keyboard shown (1) or hidden (0)
cases="- - $EDITOR_DEFAULT_SCALE 0
1.0 true 1.0 1
0.5 false 0.5 0"

n=0
echo "$cases" | while read -r stored_scale stored_keyboard scale keyboard; do
  n=$((n + 1))
  echo "== stored scale $stored_scale, keyboardvisible $stored_keyboard"
  fresh_home "$work/case$n"
  [ "$stored_scale$stored_keyboard" = "--" ] || write_settings "$stored_scale" "$stored_keyboard"
  expected=$(expected_size "$scale" "$keyboard")
  shot="$work/case$n.png"

  start_editor "$work/case$n.txt" "$plugin" --screenshot "$shot"
  found=$(find_windows "$EDITOR_PID")
  [ -n "$found" ] || { echo "xdotool finds no window of process $EDITOR_PID"; exit 1; }
  echo "$found" | while read -r id; do printf '0x%x\n' "$id"; done | grep -qx "$WINDOW_ID" \
    || { echo "xdotool finds windows $found, not the tool's $WINDOW_ID"; exit 1; }
  x_size=$(x_window_size "$WINDOW_ID")
  stop_editor

  out="$work/case$n.txt"
  check_size "X window" "$x_size" "$expected"
  check_size "window" "$(sed -n 's/^window 1: .*, size \([0-9x]*\), .*/\1/p' "$out")" "$expected"
  check_size "editor" "$(sed -n 's/^window 1: .*, editor \([0-9x]*\)$/\1/p' "$out")" "$expected"
  check_size "window at close" "$(sed -n 's/^closing 1: .*, size \([0-9x]*\), .*/\1/p' "$out")" "$expected"
  check_size "screenshot" "$(identify -format '%wx%h' "$shot")" "$expected"
  colours=$(colours_in "$shot")
  [ "$colours" -gt 1 ] || { echo "the screenshot $shot is blank (one colour)"; exit 1; }
  echo "screenshot: $colours colours"
  "$(dirname "$0")/editor_display_check.sh" "$shot" "$scale"
done
echo "editor windows as expected"

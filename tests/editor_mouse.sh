#!/bin/sh
# Real mouse input from the X server on the editor's front panel, in a window opened by the host
# tool through the format adapter:
# - a click on SHOW/HIDE KEYB grows the window to the keyboard height and stores
#   "keyboardvisible"; a second click shrinks it back and clears the setting;
# - where the settings file cannot be read, the click shows the alert "Setting not saved", and
#   the editor closed while it is open takes it along, without a framework assertion;
# - a drag up on the master volume knob raises its parameter as the host sees it, reported
#   inside one change gesture;
# - a press on the lowest key of the on-screen keyboard, right of both wheels, plays that note
#   (C2) in the processor while the host renders audio.
#   editor_mouse.sh <orvhost> <plugin> <work folder>
set -e
tool="$1"; plugin="$2"; work="$3"
. "$(dirname "$0")/editor_x11_support.sh"
need_display
rm -rf "$work"; mkdir -p "$work"

# Points on the front panel in design units (the editor scales them by the stored scale): the
# centre of the keyboard button (1472, 784, 120, 22) and of the master volume knob (20, 202, 60, 60).
KEYBOARD_BUTTON="1532 795"
VOLUME_KNOB="50 232"
VOLUME_PARAMETER="Master Volume"
# The lowest white key, C2: the keyboard panel (10, 826, 1594, 168) lays the keyboard out at 108,
# right of both wheels; the key spans the keyboard's first 36 units, the left scroll button covers
# 22 of them, and the press lands on what the button leaves of it.
LOWEST_KEY="147 976"
LOWEST_NOTE=36
scale=$EDITOR_DEFAULT_SCALE

# stored_keyboard_setting: the value of "keyboardvisible" in the settings file, or "none".
stored_keyboard_setting() {
  sed -n 's/.*name="keyboardvisible" val="\([^"]*\)".*/\1/p' "$(settings_file)" 2> /dev/null | grep . || echo none
}
keyboard_setting_is() { [ "$(stored_keyboard_setting)" = "$1" ]; }

# click_keyboard_button <window size> <stored setting>: clicks SHOW/HIDE KEYB and waits for both
# states the click must produce before anything else happens; a pause after them keeps the next
# click on the same spot from reading as a double click, however fast the machine is.
click_keyboard_button() {
  click_design $KEYBOARD_BUTTON "$scale"
  wait_for_size "X window after the click" "$1"
  wait_until keyboard_setting_is "$2" || { echo "keyboardvisible is $(stored_keyboard_setting), not $2"; exit 1; }
  sleep 1
}

echo "== SHOW/HIDE KEYB"
fresh_home "$work/keyboard"
start_editor "$work/keyboard.txt" "$plugin"
check_size "X window before the click" "$(x_window_size "$WINDOW_ID")" "$(expected_size "$scale" 0)"
click_keyboard_button "$(expected_size "$scale" 1)" 1
click_keyboard_button "$(expected_size "$scale" 0)" 0
stop_editor
check_size "editor at close" "$(sed -n 's/^closing 1: .*, editor \([0-9x]*\)$/\1/p' "$work/keyboard.txt")" \
  "$(expected_size "$scale" 0)"

echo "== SHOW KEYB refused, the editor closed with the alert open"
fresh_home "$work/refused"
mkdir -p "$(dirname "$(settings_file)")"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="presetdir" val="R&B"/>\n</PROPERTIES>\n' \
  > "$(settings_file)"
start_editor "$work/refused.txt" "$plugin"
click_design $KEYBOARD_BUTTON "$scale"
alert_shown() { xdotool search --onlyvisible --pid "$EDITOR_PID" --name '^Setting not saved$' > /dev/null; }
wait_until alert_shown || { echo "no alert 'Setting not saved' came up"; exit 1; }
stop_editor

echo "== drag on the master volume knob"
fresh_home "$work/knob"
start_editor "$work/knob.txt" "$plugin" --report-params
drag_design $VOLUME_KNOB 0 -80 "$scale"
# The end of the gesture reaches the host through the plug-in's message thread: the tool waits
# for every gesture begun to end before it closes the window and reports.
stop_editor
set -- $(param_values "$work/knob.txt" "$VOLUME_PARAMETER")
[ $# -eq 2 ] || { echo "no report of $VOLUME_PARAMETER"; exit 1; }
awk -v a="$1" -v b="$2" 'BEGIN { exit ! (b > a) }' \
  || { echo "$VOLUME_PARAMETER went from $1 to $2 on the host side, expected a rise"; exit 1; }
echo "$VOLUME_PARAMETER on the host side: $1 -> $2"
set -- $(host_changes "$work/knob.txt" "$VOLUME_PARAMETER")
[ $# -eq 3 ] && [ "$1" -ge 1 ] && [ "$2" -ge 1 ] && [ "$2" -eq "$3" ] \
  || { echo "the host saw changes/gestures begun/ended '$*' for $VOLUME_PARAMETER"; exit 1; }
echo "host saw $1 changes in $2 gestures"

echo "== the lowest key of the on-screen keyboard"
fresh_home "$work/key"
write_settings - true
start_editor "$work/key.txt" "$plugin" --play
press_design $LOWEST_KEY "$scale"
stop_editor
played=$(sed -n 's/^played 1: notes \(.*\), peak .*$/\1/p' "$work/key.txt")
peak=$(sed -n 's/^played 1: notes .*, peak \(.*\) dBFS$/\1/p' "$work/key.txt")
[ "$played" = "$LOWEST_NOTE" ] || { echo "the key played notes '$played', expected $LOWEST_NOTE"; exit 1; }
awk -v p="$peak" 'BEGIN { exit ! (p > -60) }' || { echo "the note's peak is $peak dBFS"; exit 1; }
echo "the lowest key played note $played at $peak dBFS"
echo "mouse input reached the editor"

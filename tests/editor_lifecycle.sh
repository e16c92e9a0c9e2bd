#!/bin/sh
# The editor opened and closed 20 times in one process, and the editors of two instances open at
# once (three times over, and on the smaller screen that xvfb-run gives by default), with every
# window at the stored size and wholly on the screen, both pictures not blank, and no framework
# assertion, leak report or sanitizer finding. Windows larger than the screen get no picture and
# a message that names the screen that holds them. Pictures that cannot or must not be written are
# refused.
#   editor_lifecycle.sh <orvhost> <plugin> <work folder>
set -e
tool="$1"; plugin="$2"; work="$3"
. "$(dirname "$0")/editor_x11_support.sh"
need_display
rm -rf "$work"; mkdir -p "$work"
expected=$(expected_size "$EDITOR_DEFAULT_SCALE" 0)

# on_screen <WxH> <command...>: runs the command on a virtual display of its own with that screen.
on_screen() {
  size="$1"; shift
  ORV_X_SCREEN="${size}x24" "$(dirname "$0")/with_x_display.sh" "$@"
}

# The screen the rows run on ("WxH"): this display's, unless a row sets another (then it runs on a
# display of its own with that screen); the stored scale ("-": none stored).
display_screen=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
screen=$display_screen
stored_scale=-

# run <name> <expected window lines> <orvhost editor arguments...>
run() {
  name="$1"; windows="$2"; shift 2
  echo "== $name (screen $screen)"
  fresh_home "$work/$name"
  [ "$stored_scale" = - ] || write_settings "$stored_scale" false
  out="$work/$name.txt"
  status=0
  if [ "$screen" = "$display_screen" ]; then
    "$tool" editor "$plugin" "$@" > "$out" 2>&1 || status=$?
  else
    on_screen "$screen" "$tool" editor "$plugin" "$@" > "$out" 2>&1 || status=$?
  fi
  cat "$out"
  [ $status -eq 0 ] || { echo "orvhost editor exited with $status"; exit 1; }
  check_clean "$out"
  # Every window when shown and when closing: "<window size> <editor size> <left> <top>".
  sizes=$(sed -n 's/^\(window\|closing\) [0-9]*: .*, at \([-0-9]*\),\([-0-9]*\), size \([0-9x]*\), editor \([0-9x]*\)$/\4 \5 \2 \3/p' "$out")
  [ "$(echo "$sizes" | grep -c .)" -eq $((2 * windows)) ] || { echo "expected $windows windows"; exit 1; }
  echo "$sizes" | while read -r window editor left top; do
    same_size "$window" "$expected" || { echo "a window is $window, expected $expected"; exit 1; }
    same_size "$editor" "$expected" || { echo "an editor is $editor, expected $expected"; exit 1; }
    awk -v s="$screen" -v w="$window" -v x="$left" -v y="$top" 'BEGIN {
      split (s, screen, "x"); split (w, size, "x")
      exit ! (x >= 0 && y >= 0 && x + size[1] <= screen[1] && y + size[2] <= screen[2]) }' \
      || { echo "a window of $window at $left,$top passes the edge of the $screen screen"; exit 1; }
  done
}

# check_pictures <first picture> <second picture>: both at the window's size and not blank.
check_pictures() {
  for shot in "$@"; do
    check_size "screenshot" "$(identify -format '%wx%h' "$shot")" "$expected"
    [ "$(colours_in "$shot")" -gt 1 ] || { echo "the screenshot $shot is blank (one colour)"; exit 1; }
  done
}

run open-close-20 20 --open-close 20 --seconds 0.3
[ "$(grep -c '^closed ' "$work/open-close-20.txt")" -eq 20 ] || { echo "not closed 20 times"; exit 1; }

run two-instances 6 --instances 2 --open-close 3 --seconds 0.5 --screenshot "$work/two.png"
check_pictures "$work/two.png" "$work/two-2.png"

# xvfb-run's screen (1280x1024) is too narrow for the usual cascade of two windows of 1210 pixels.
screen=1280x1024
run default-xvfb-screen 2 --instances 2 --seconds 0.3 --screenshot "$work/small.png"
check_pictures "$work/small.png" "$work/small-2.png"

# Windows wider than the screen: no picture, and the size of a screen that holds them, which does.
echo "== larger than the screen"
fresh_home "$work/too-large"
write_settings 1.0 false
status=0
on_screen 1280x1024 "$tool" editor "$plugin" --instances 2 --seconds 0.3 --screenshot "$work/large.png" \
  > "$work/too-large.txt" 2>&1 || status=$?
cat "$work/too-large.txt"
check_clean "$work/too-large.txt"
needed=$(expected_size 1.0 0 | awk -F x '{ printf "%dx%d\n", $1 + 100, $2 + 100 }')
[ $status -eq 1 ] && grep -q -F "the screen is 1280x1024, too small for an editor window of $(expected_size 1.0 0); \
the windows need a screen of $needed (xvfb-run -s '-screen 0 ${needed}x24')" "$work/too-large.txt" \
  || { echo "exit status $status, not 1 with the screen size $needed"; exit 1; }
[ ! -e "$work/large.png" ] && ! grep -q '^ready$' "$work/too-large.txt" || { echo "windows were shown"; exit 1; }
expected=$(expected_size 1.0 0); screen=$needed; stored_scale=1.0
run on-the-screen-named 2 --instances 2 --seconds 0.3 --screenshot "$work/large.png"
check_pictures "$work/large.png" "$work/large-2.png"
expected=$(expected_size "$EDITOR_DEFAULT_SCALE" 0); screen=$display_screen; stored_scale=-

# Pictures that cannot or must not be written fail with a message and a status, and every file
# there stays as it was; refused ones before any window opens. Each row: status, words from the
# message, the arguments. A row after file_limit=<blocks> runs where no file may grow past that
# size (with_file_limit), as on a full disk.
cp "$work/two.png" "$work/kept.png"
mkfifo "$work/pipe.png"
ln -s /dev/null "$work/null.png"
mkdir "$work/folder-2.png"
. "$(dirname "$0")/host_tool_support.sh"
copy_plugin "$plugin" "$work/plugin-copy"
cp "$copy_library" "$work/library-before"
file_limit=unlimited
refused() {
  status="$1"; message="$2"; shift 2
  got=0
  with_file_limit "$file_limit" "$tool" editor "$copy" --seconds 0.3 "$@" > "$work/refused.txt" 2>&1 || got=$?
  cat "$work/refused.txt"
  [ "$got" -eq "$status" ] && grep -q -F -- "$message" "$work/refused.txt" \
    || { echo "exit status $got, not $status with '$message', for: $*"; exit 1; }
  [ "$status" -eq 1 ] || ! grep -q '^window ' "$work/refused.txt" || { echo "a window opened for: $*"; exit 1; }
}
refused 2 "--screenshot names a pipe, not a regular file: $work/pipe.png" --screenshot "$work/pipe.png"
refused 2 "--screenshot names a device, not a regular file: $work/null.png" --screenshot "$work/null.png"
refused 2 "--screenshot names a folder, not a regular file: $work/folder-2.png" --instances 2 \
  --screenshot "$work/folder.png"
refused 2 "--screenshot names a folder, not a regular file: $work/kept.png/" --screenshot "$work/kept.png/"
refused 2 "--screenshot names a folder, not a regular file: $work/new-folder/" --screenshot "$work/new-folder/"
refused 2 "--screenshot names an open file descriptor, not a file: /dev/stdout" --screenshot /dev/stdout
refused 2 "--screenshot names $copy_library_is the plug-in, which the run reads: $copy_library" --screenshot "$copy_library"
file_limit=4
refused 1 "cannot write $work/two.png: File too large" --screenshot "$work/two.png"
file_limit=unlimited
cmp -s "$work/two.png" "$work/kept.png" || { echo "a failed screenshot changed the old picture"; exit 1; }
cmp -s "$copy_library" "$work/library-before" || { echo "a refused screenshot changed the plug-in"; exit 1; }
[ -p "$work/pipe.png" ] && [ -L "$work/null.png" ] && [ ! -e "$work/new-folder" ] \
  || { echo "a refused screenshot file was replaced"; exit 1; }
no_temporaries_left "$work" "failed screenshots"
echo "editors opened and closed cleanly"

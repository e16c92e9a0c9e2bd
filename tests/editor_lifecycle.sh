#!/bin/sh
# The editor opened and closed 20 times in one process, and the editors of two instances open at
# once (three times over), with every window at the stored size, both pictures not blank, and no
# framework assertion, leak report or sanitizer finding.
#   editor_lifecycle.sh <orvhost> <plugin> <work folder>
set -e
tool="$1"; plugin="$2"; work="$3"
. "$(dirname "$0")/editor_x11_support.sh"
need_display
rm -rf "$work"; mkdir -p "$work"
expected=$(expected_size "$EDITOR_DEFAULT_SCALE" 0)

# run <name> <expected window lines> <orvhost editor arguments...>
run() {
  name="$1"; windows="$2"; shift 2
  echo "== $name"
  fresh_home "$work/$name"
  out="$work/$name.txt"
  status=0
  "$tool" editor "$plugin" "$@" > "$out" 2>&1 || status=$?
  cat "$out"
  [ $status -eq 0 ] || { echo "orvhost editor exited with $status"; exit 1; }
  check_clean "$out"
  # Every window when shown and when closing: "<window size> <editor size>".
  sizes=$(sed -n 's/^\(window\|closing\) [0-9]*: .*, size \([0-9x]*\), editor \([0-9x]*\)$/\2 \3/p' "$out")
  [ "$(echo "$sizes" | grep -c .)" -eq $((2 * windows)) ] || { echo "expected $windows windows"; exit 1; }
  echo "$sizes" | while read -r window editor; do
    same_size "$window" "$expected" || { echo "a window is $window, expected $expected"; exit 1; }
    same_size "$editor" "$expected" || { echo "an editor is $editor, expected $expected"; exit 1; }
  done
}

run open-close-20 20 --open-close 20 --seconds 0.3
[ "$(grep -c '^closed ' "$work/open-close-20.txt")" -eq 20 ] || { echo "not closed 20 times"; exit 1; }

run two-instances 6 --instances 2 --open-close 3 --seconds 0.5 --screenshot "$work/two.png"
for shot in "$work/two.png" "$work/two-2.png"; do
  check_size "screenshot" "$(identify -format '%wx%h' "$shot")" "$expected"
  [ "$(colours_in "$shot")" -gt 1 ] || { echo "the screenshot $shot is blank (one colour)"; exit 1; }
done
echo "editors opened and closed cleanly"

#!/bin/sh
# The editor opened and closed 20 times in one process, and the editors of two instances open at
# once (three times over), with every window at the stored size, both pictures not blank, and no
# framework assertion, leak report or sanitizer finding. Pictures that cannot or must not be
# written are refused.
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

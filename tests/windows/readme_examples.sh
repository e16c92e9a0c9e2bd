#!/bin/sh
# The README's examples of the Windows host tool run as written, in order, from a folder whose
# "build-win" is this build, with a fresh application-data folder in the tests' wine prefix (the
# README's own WINEPREFIX line is left out: the prefix is the tests' one). Each example is an
# indented line that starts wine64's loader on the Windows host tool, with its continuation lines;
# each must exit with 0 and print no warning.
#   readme_examples.sh <README.md> <Windows build folder> <work folder>
set -e
. "$(dirname "$0")/wine-env.sh"
readme="$1"; build="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work"
fresh_appdata
ln -s "$(cd "$build" && pwd)" "$work/build-win"

python3 "$(dirname "$0")/../readme_examples.py" "$readme" \
  "    /usr/lib/wine/wine64 build-win/tools/orvhost/orvhost_artefacts/Release/orvhost.exe " "$work"
count=$(ls "$work"/example-*.sh 2> /dev/null | wc -l)
[ "$count" -ge 2 ] || fail "the README shows fewer than 2 examples of the Windows host tool: $count"

cd "$work"
for example in example-*.sh; do
  echo "== $(tr '\n' ' ' < "$example")"
  status=0
  sh "$example" > "$example.out" 2>&1 || status=$?
  tr -d '\r' < "$example.out"
  [ "$status" -eq 0 ] || fail "the example exited with $status"
  ! grep -q "warning" "$example.out" || fail "the example printed a warning"
done
echo "the README's $count Windows host tool examples ran as written"

#!/bin/sh
# The README's host tool examples run as written, from a folder whose "build" is this build, in a
# fresh home folder: every indented line that starts the Linux host tool (with its continuation
# lines) is one example, run in order by the shell. Each must exit with 0 and without a warning,
# an assertion or a leak report.
#   readme_examples.sh <README.md> <build folder> <work folder>
set -e
readme="$1"; build="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work/home"
tool=build/tools/orvhost/orvhost_artefacts/Release/orvhost
if [ ! -x "$build/tools/orvhost/orvhost_artefacts/Release/orvhost" ]; then
  echo "not a Release build: the README's paths name Release artefacts"; exit 77
fi
ln -s "$(cd "$build" && pwd)" "$work/build"

python3 "$(dirname "$0")/readme_examples.py" "$readme" "    $tool " "$work"
count=$(ls "$work"/example-*.sh 2> /dev/null | wc -l)
[ "$count" -ge 3 ] || { echo "the README shows fewer than 3 host tool examples: $count"; exit 1; }

cd "$work"
export HOME="$work/home" XDG_CACHE_HOME="$work/home/.cache"
for example in example-*.sh; do
  echo "== $(tr '\n' ' ' < "$example")"
  status=0
  sh "$example" > "$example.out" 2>&1 || status=$?
  cat "$example.out"
  [ "$status" -eq 0 ] || { echo "the example exited with $status"; exit 1; }
  if grep -q -e "warning" -e "JUCE Assertion failure" -e "Leaked objects detected" "$example.out"; then
    echo "the example printed a warning, an assertion or a leak report"; exit 1
  fi
done
echo "the README's $count host tool examples ran as written in a fresh home"

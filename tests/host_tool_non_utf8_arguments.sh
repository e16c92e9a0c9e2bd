#!/bin/sh
# The host tool takes UTF-8 arguments whole and refuses any other before any work, with status 2
# and a message that names the argument by its position and shows its bytes: the framework's
# strings cannot hold them. Each row of non-utf8-bytes.txt, between "x" and "yyy" and with and
# without 4 KB of text after that, is tried as the file --out names, as the plug-in path and as an
# argument that names no file; the short form also as the folder of the path the tool is started
# by, which the framework reads when it hosts a VST3 plug-in.
#   host_tool_non_utf8_arguments.sh <orvhost> <plug-in> <work folder>
set -e
tool="$1"; plugin="$2"; work="$3"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/host_tool_support.sh"
rm -rf "$work"; mkdir -p "$work/out" "$work/home"
export HOME="$work/home" XDG_CACHE_HOME="$work/cache"
log="$work/run.txt"

nothing_written() {
  [ -z "$(ls -A "$work/out")" ] || { echo "a refused render wrote: $(ls -A "$work/out")"; exit 1; }
}

row=0
non_utf8_rows "$tests/non-utf8-bytes.txt" > "$work/rows.txt"
while read -r valid hex; do
  row=$((row + 1))
  for tail in 0 4096; do
    echo "== row $row ($hex), $tail bytes after it"
    # shellcheck disable=SC2086 # the row's bytes are words
    text="x$(bytes_of $hex)yyy$(a_times $tail)"
    if [ "$valid" = no ]; then
      run_expecting 2 "$log" "$tool" render "$plugin" --out "$work/out/$text.wav" --seconds 0.1
      said "$log" "orvhost: argument 4 is not UTF-8 text: \"$(escaped "$work/out/$text.wav")\""
      nothing_written
      run_expecting 2 "$log" "$tool" info "$work/$text.vst3"
      said "$log" "orvhost: argument 2 is not UTF-8 text: \"$(escaped "$work/$text.vst3")\""
      run_expecting 2 "$log" "$tool" state-roundtrip "$plugin" "$text"
      said "$log" "orvhost: argument 3 is not UTF-8 text: \"$(escaped "$text")\""
      continue
    fi
    # UTF-8 text arrives whole. No file name holds 4 KB (at most 255 bytes), so the long form is
    # written only where it names no file or, as the plug-in path, is looked up and not found.
    if [ "$tail" -eq 0 ]; then
      run_expecting 0 "$log" "$tool" render "$plugin" --out "$work/out/$text.wav" --seconds 0.1
      grep -q -x -F "rendered: $work/out/$text.wav" "$log" || { echo "no \"rendered:\" line for $text.wav"; exit 1; }
      [ "$(ls -A "$work/out")" = "$text.wav" ] || { echo "the render wrote: $(ls -A "$work/out")"; exit 1; }
      rm "$work/out/$text.wav"
    fi
    run_expecting 1 "$log" "$tool" info "$work/$text.vst3"
    grep -q -F ": $work/$text.vst3" "$log" || { echo "the message does not name the plug-in path whole"; exit 1; }
    run_expecting 2 "$log" "$tool" state-roundtrip "$plugin" "$text"
    said "$log" "orvhost state-roundtrip: unexpected argument $text"
  done

  # The tool started through a link in a folder named with the row's bytes.
  # shellcheck disable=SC2086
  folder="$work/tool-$row/x$(bytes_of $hex)yyy"
  mkdir -p "$folder"; ln -s "$tool" "$folder/orvhost"
  echo "== row $row ($hex) in the path the tool is started by"
  if [ "$valid" = no ]; then
    run_expecting 2 "$log" "$folder/orvhost" info "$plugin"
    said "$log" "orvhost: the path the tool was started by is not UTF-8 text: \"$(escaped "$folder/orvhost")\""
  else
    run_expecting 0 "$log" "$folder/orvhost" info "$plugin"
    grep -q -x 'name: ORV-Q-7' "$log" || { echo "the plug-in was not listed"; exit 1; }
  fi
done < "$work/rows.txt"
[ "$row" -ge 9 ] || { echo "only $row rows read from non-utf8-bytes.txt"; exit 1; }
echo "arguments that are not UTF-8 text were refused, UTF-8 ones read whole"

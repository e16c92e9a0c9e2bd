#!/bin/sh
# The host tool run from a working folder whose name is not UTF-8 text: absolute paths work (the
# framework, which reads the working folder around loading a plug-in, must never see it), and a
# relative path, which names nothing there, is refused before any work with status 2 and a message
# naming the option. A folder named with UTF-8 text takes relative paths as well; from a folder that
# was removed (so that it cannot be read) they are refused the same way.
# Each row of non-utf8-bytes.txt names a folder "x<bytes>yyy", once alone and once followed by
# 4 KB of text: as no name holds that much (255 bytes), as nested folders of 200 bytes, and only as
# much of it as keeps the path within PATH_MAX (4096) with room for the files written there.
#   host_tool_non_utf8_folder.sh <orvhost> <plug-in> <work folder>
set -e
tool="$1"; plugin="$2"; work="$3"
tests="$(cd "$(dirname "$0")" && pwd)"
. "$tests/host_tool_support.sh"
rm -rf "$work"; mkdir -p "$work/out" "$work/home"
export HOME="$work/home" XDG_CACHE_HOME="$work/cache"
log="$work/run.txt"
chunk=$(a_times 200)
bytes() { printf %s "$1" | wc -c; }

# in_folder <folder> <status> <output file> <command> [<argument>...]: run_expecting from the folder.
in_folder() {
  (cd "$1" && shift && run_expecting "$@")
}
nothing_in() {
  [ -z "$(ls -A "$1")" ] || { echo "a refused run wrote into its working folder: $(ls -A "$1")"; exit 1; }
}
refused_as_not_text() {
  said "$log" "orvhost $1: $2 is the relative path \"$3\", but the working folder's name is not UTF-8 text, so it names no file: give an absolute path"
}

row=0
non_utf8_rows "$tests/non-utf8-bytes.txt" > "$work/rows.txt"
while read -r valid hex; do
  row=$((row + 1))
  for tail in 0 4096; do
    echo "== row $row ($hex), $tail bytes after it"
    # shellcheck disable=SC2086 # the row's bytes are words
    folder="$work/cwd-$row-$tail/x$(bytes_of $hex)yyy"
    added=0
    while [ "$added" -lt "$tail" ] && [ $(($(bytes "$folder") + 201)) -le 3900 ]; do
      folder="$folder/$chunk"; added=$((added + 200))
    done
    mkdir -p "$folder"
    out="$work/out/$row-$tail.wav"
    in_folder "$folder" 0 "$log" "$tool" render "$plugin" --seconds 0.1 --out "$out"
    [ -s "$out" ] || { echo "no file written at $out"; exit 1; }
    if [ "$valid" = no ]; then
      in_folder "$folder" 2 "$log" "$tool" render "$plugin" --seconds 0.1 --out rel.wav
      refused_as_not_text render --out rel.wav
    else
      relative=$(realpath --relative-to="$folder" "$plugin")
      in_folder "$folder" 0 "$log" "$tool" render "$relative" --seconds 0.1 --out rel.wav
      [ -s "$folder/rel.wav" ] || { echo "no rel.wav written in the working folder"; exit 1; }
      rm "$folder/rel.wav"
    fi
    nothing_in "$folder"
  done
done < "$work/rows.txt"
[ "$row" -ge 9 ] || { echo "only $row rows read from non-utf8-bytes.txt"; exit 1; }

# Each path option of each command is refused relative there, before any work (no display is
# needed for the editor's), from a folder named with the table's first sequence that is not text.
# Each row: the command, the option as the message names it, its path, the arguments.
# shellcheck disable=SC2046 # the row's bytes are words
folder="$work/cwd-options/x$(bytes_of $(sed -n 's/^no //p' "$work/rows.txt" | head -n 1))yyy"
mkdir -p "$folder"
while IFS='|' read -r command what path rest; do
  echo "== $command: $what relative"
  # shellcheck disable=SC2086 # the rest are words
  in_folder "$folder" 2 "$log" "$tool" $command $rest
  refused_as_not_text "$command" "$what" "$path"
  nothing_in "$folder"
done <<EOF
info|the plug-in path|rel.vst3|rel.vst3
render|the plug-in path|rel.vst3|rel.vst3 --out $work/out/x.wav
render|--midi|rel.mid|$plugin --midi rel.mid --out $work/out/x.wav
render|--preset|rel.pq7k|$plugin --preset rel.pq7k --out $work/out/x.wav
render|the default output (no --out given)|out.wav|$plugin --seconds 0.1
state-roundtrip|the plug-in path|rel.vst3|rel.vst3
state-roundtrip|--save|rel.state|$plugin --save rel.state
state-roundtrip|--load|rel.state|$plugin --load rel.state
editor|the plug-in path|rel.vst3|rel.vst3
editor|--screenshot|rel.png|$plugin --screenshot rel.png
editor|--wait-for-file|go|$plugin --wait-for-file go
EOF
[ ! -e "$work/out/x.wav" ] || { echo "a refused render wrote $work/out/x.wav"; exit 1; }

# A working folder removed while the tool runs in it cannot be read at all.
echo "== a removed working folder"
mkdir "$work/gone"
(
  cd "$work/gone" && rmdir "$work/gone"
  run_expecting 2 "$log" "$tool" render "$plugin" --seconds 0.1 --out rel.wav
  grep -q -F 'orvhost render: --out is the relative path "rel.wav", but the working folder cannot be read (' "$log" \
    || { echo "the refusal does not say the working folder cannot be read"; exit 1; }
  run_expecting 0 "$log" "$tool" render "$plugin" --seconds 0.1 --out "$work/out/gone.wav"
)
[ -s "$work/out/gone.wav" ] || { echo "no file written from the removed folder"; exit 1; }
echo "absolute paths work from working folders that are not named in UTF-8, relative ones are refused"

#!/bin/sh
# The host tool renders the same notes through the VST3 bundle and through the VST2 library, each
# with a fresh settings folder (so each installs the factory bank and starts from "Default"); the
# two WAV files must be identical and not silent.
# Notes only: the VST3 adapter turns pitch bend and controllers into per-block parameter changes,
# so those arrive at other sample positions than through VST2.
#   host_tool_same_audio.sh <orvhost> <vst3 bundle> <vst2 library> <work folder>
set -e
tool="$1"; vst3="$2"; vst2="$3"; work="$4"
tests="$(cd "$(dirname "$0")" && pwd)" # midi_file.py writes the MIDI file
rm -rf "$work"; mkdir -p "$work"

PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$tests" python3 - "$work/chords.mid" <<'PY'
import sys
from midi_file import write
events = []
for i, chord in enumerate([(57, 60, 64), (53, 57, 60), (55, 59, 62), (52, 56, 59)]):
    start = i * 960
    for n in chord + (chord[0] - 24,):
        events.append((start, bytes([0x90, n, 90])))
        events.append((start + 900, bytes([0x80, n, 64])))
events.sort(key=lambda e: e[0])
deltas, last = [], 0
for t, e in events:
    deltas.append((t - last, e)); last = t
write(sys.argv[1], 480, deltas)
PY

render() {
  home="$work/home-$1"; mkdir -p "$home"
  HOME="$home" XDG_CACHE_HOME="$home/cache" "$tool" render "$2" --midi "$work/chords.mid" \
    --out "$work/$1.wav" --rate 48000 --block 256 > "$work/$1.txt" 2>&1 || { cat "$work/$1.txt"; exit 1; }
  cat "$work/$1.txt"
  if grep -q -e "JUCE Assertion failure" -e "Leaked objects detected" "$work/$1.txt"; then
    echo "the plug-in reported an assertion or a leak"; exit 1
  fi
  grep -q '^non-finite samples: 0$' "$work/$1.txt" || { echo "non-finite samples"; exit 1; }
  peak=$(sed -n 's/^peak: \([-0-9.]*\) dBFS$/\1/p' "$work/$1.txt")
  python3 -c "import sys; sys.exit(0 if float('$peak') > -30 else 1)" || { echo "$1 render is silent ($peak dBFS)"; exit 1; }
}
render vst3 "$vst3"
render vst2 "$vst2"
cmp "$work/vst3.wav" "$work/vst2.wav" || { echo "VST3 and VST2 renders differ"; exit 1; }
echo "VST3 and VST2 render identical audio"

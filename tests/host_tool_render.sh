#!/bin/sh
# The host tool renders the built-in phrase through the bundle into WAV files of the asked length
# and format with no non-finite samples.
#   host_tool_render.sh <orvhost> <bundle> <work folder> [--expect-sound]
# --expect-sound also asks for a stereo peak above -40 dBFS (for when the engine plays notes).
set -e
tool="$1"; bundle="$2"; work="$3"; expect_sound="$4"
rm -rf "$work"; mkdir -p "$work"
export HOME="$work" XDG_CACHE_HOME="$work/cache"

# render <wav> <rate> <channels> <frames> <extra orvhost arguments...>
render() {
  wav="$1"; rate="$2"; channels="$3"; frames="$4"; shift 4
  out="$work/$(basename "$wav" .wav).txt"
  "$tool" render "$bundle" --out "$wav" --rate "$rate" --channels "$channels" "$@" > "$out" 2>&1 \
    || { cat "$out"; echo "orvhost render failed"; exit 1; }
  cat "$out"
  grep -q '^non-finite samples: 0$' "$out" || { echo "the render reports non-finite samples"; exit 1; }
  grep -q '^real-time factor: ' "$out" || { echo "the render reports no real-time factor"; exit 1; }
  python3 - "$wav" "$rate" "$channels" "$frames" "$expect_sound" <<'EOF'
import struct, sys
path, rate, channels, frames, expect = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
data = open(path, 'rb').read()
assert data[:4] == b'RIFF' and data[8:12] == b'WAVE', 'not a RIFF WAVE file'
pos, fmt, audio = 12, None, None
while pos + 8 <= len(data):
    cid, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
    body = data[pos + 8:pos + 8 + size]
    if cid == b'fmt ':
        fmt = struct.unpack('<HHIIHH', body[:16])
    elif cid == b'data':
        audio = body
    pos += 8 + size + (size & 1)
assert fmt is not None and audio is not None, 'no fmt or data chunk'
tag, ch, sr, _, align, bits = fmt
assert tag in (1, 0xfffe), 'not PCM: %d' % tag
assert (ch, sr, bits) == (channels, rate, 24), 'got %d channels, %d Hz, %d bits' % (ch, sr, bits)
assert len(audio) == frames * align, 'got %d frames, expected %d' % (len(audio) // align, frames)
if expect == '--expect-sound':
    peak = 0
    for i in range(0, len(audio), 3):
        peak = max(peak, abs(int.from_bytes(audio[i:i + 3], 'little', signed=True)))
    assert peak > (1 << 23) * 10 ** (-40 / 20), 'peak at or below -40 dBFS'
print('%s: %d channels, %d Hz, 24 bit, %d frames' % (path, ch, sr, frames))
EOF
}

# About two seconds of the built-in phrase, the way a user renders it.
render "$work/phrase.wav" 48000 2 96000 --seconds 2 --block 256
# All three output pairs, another rate, and a last block shorter than the others.
render "$work/layers.wav" 44100 6 22491 --seconds 0.51 --block 100

# A two-track MIDI file (tempo map in the first track, notes in the second): 960 ticks at 120 bpm
# and 480 ticks at 60 bpm put its last event at 2 s, so the render runs 2 s plus the 3 s tail.
python3 - "$work/tempo.mid" <<'EOF'
import struct, sys
def track(events):
    data = b''.join(bytes([delta >> 7 | 0x80, delta & 0x7f]) + e for delta, e in events) + b'\x00\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(data)) + data
tempo = lambda usec: b'\xff\x51\x03' + usec.to_bytes(3, 'big')
meta = track([(0, tempo(500000)), (960, tempo(1000000))])
notes = track([(0, b'\x90\x3c\x64'), (960, b'\x80\x3c\x40'), (0, b'\x90\x40\x64'), (480, b'\x80\x40\x40')])
open(sys.argv[1], 'wb').write(b'MThd' + struct.pack('>IHHH', 6, 1, 2, 480) + meta + notes)
EOF
render "$work/tempo.wav" 48000 2 240000 --midi "$work/tempo.mid"

# A preset file given as the plug-in's state.
cat > "$work/rect.pq7k" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<orv><programs><program version="5" path="" programname="Rect" vco1wave1="0.6667" vco1wave2="0.6667"/></programs></orv>
EOF
render "$work/preset.wav" 48000 2 24000 --seconds 0.5 --preset "$work/rect.pq7k"

# Bad arguments and unreadable input fail without touching an existing output file.
cp "$work/phrase.wav" "$work/keep.wav"
if "$tool" render "$bundle" --out "$work/keep.wav" --channels 4 > /dev/null 2>&1; then
  echo "--channels 4 was accepted"; exit 1
fi
echo "not midi" > "$work/bad.mid"
if "$tool" render "$bundle" --out "$work/keep.wav" --midi "$work/bad.mid" > /dev/null 2>&1; then
  echo "a file that is not MIDI was accepted"; exit 1
fi
if "$tool" render "$bundle" --out "$work/keep.wav" --preset "$work/bad.mid" > /dev/null 2>&1; then
  echo "a preset that is not XML was accepted"; exit 1
fi
cmp -s "$work/phrase.wav" "$work/keep.wav" || { echo "a failed render changed the output file"; exit 1; }
echo "orvhost rendered the built-in phrase"

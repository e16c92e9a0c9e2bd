#!/bin/sh
# The host tool renders the built-in phrase and MIDI files through the plug-in into WAV files of
# the asked length and format with no non-finite samples, and fails with a message on bad input.
#   host_tool_render.sh <orvhost> <bundle> <work folder> [--expect-sound]
# --expect-sound also asks for a peak above -40 dBFS (for when the engine plays notes).
set -e
tool="$1"; bundle="$2"; work="$3"; expect_sound="$4"
tests="$(cd "$(dirname "$0")" && pwd)" # midi_file.py writes the MIDI files
rm -rf "$work"; mkdir -p "$work"
export HOME="$work" XDG_CACHE_HOME="$work/cache"

# render <wav> <rate> <channels> <frames|-> <extra orvhost arguments...>
# "-" for frames: a render that ends when the output has died away; in its last second every
# channel must then stay within -90 dBFS of a constant (half its range below -90 dBFS: a constant
# offset counts as silence). With --float among the arguments the file must hold 32-bit floats.
render() {
  wav="$1"; rate="$2"; channels="$3"; frames="$4"; shift 4
  out="$work/$(basename "$wav" .wav).txt"
  "$tool" render "$bundle" --out "$wav" --rate "$rate" --channels "$channels" "$@" > "$out" 2> "$out.err" \
    || { cat "$out" "$out.err"; echo "orvhost render failed"; exit 1; }
  cat "$out" "$out.err"
  grep -q '^non-finite samples: 0$' "$out" || { echo "the render reports non-finite samples"; exit 1; }
  grep -q '^real-time factor: ' "$out" || { echo "the render reports no real-time factor"; exit 1; }
  bits=24
  case " $* " in *" --float "*) bits=32 ;; esac
  python3 - "$wav" "$rate" "$channels" "$frames" "$bits" "$expect_sound" <<'EOF'
import struct, sys
path, rate, channels, frames, bits, expect = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], int(sys.argv[5]), sys.argv[6]
data = open(path, 'rb').read()
assert data[:4] == b'RIFF' and data[8:12] == b'WAVE', 'not a RIFF WAVE file'
pos, fmt, audio = 12, None, None
while pos + 8 <= len(data):
    cid, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
    body = data[pos + 8:pos + 8 + size]
    if cid == b'fmt ':
        fmt = struct.unpack('<HHIIHH', body[:16])
        if fmt[0] == 0xfffe:
            fmt = (struct.unpack('<H', body[24:26])[0],) + fmt[1:]  # the sub-format's tag
    elif cid == b'data':
        audio = body
    pos += 8 + size + (size & 1)
assert fmt is not None and audio is not None, 'no fmt or data chunk'
tag, ch, sr, _, align, got_bits = fmt
assert tag == (3 if bits == 32 else 1), 'sample format tag %d for %d bits' % (tag, bits)
assert (ch, sr, got_bits) == (channels, rate, bits), 'got %d channels, %d Hz, %d bits' % (ch, sr, got_bits)
got_frames = len(audio) // align
if bits == 32:
    samples = struct.unpack('<%df' % (len(audio) // 4), audio)
else:
    samples = [int.from_bytes(audio[i:i + 3], 'little', signed=True) / (1 << 23) for i in range(0, len(audio), 3)]
if frames == '-':
    assert got_frames >= rate, 'got %d frames, less than the quiet second' % got_frames
    for ch in range(channels):
        last = samples[len(samples) - rate * channels + ch::channels]
        assert (max(last) - min(last)) / 2 < 10 ** (-90 / 20), 'channel %d varies by -90 dBFS or more in the last second' % ch
else:
    assert got_frames == int(frames), 'got %d frames, expected %s' % (got_frames, frames)
if expect == '--expect-sound':
    assert max(abs(x) for x in samples) > 10 ** (-40 / 20), 'peak at or below -40 dBFS'
print('%s: %d channels, %d Hz, %d bit, %d frames' % (path, ch, sr, bits, got_frames))
EOF
}

# About two seconds of the built-in phrase, the way a user renders it.
render "$work/phrase.wav" 48000 2 96000 --seconds 2 --block 256
# All three output pairs, another rate, and a last block shorter than the others.
render "$work/layers.wav" 44100 6 22491 --seconds 0.51 --block 100

# A two-track MIDI file (tempo map in the first track, notes in the second): 960 ticks at 120 bpm
# and 480 ticks at 60 bpm put its last event at 2 s. It ends with notes held and the sustain pedal
# down: the tool releases them at the end, so the output dies away and the render stops once it
# has stayed within -90 dBFS of a constant for a second, without a warning.
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$tests" python3 - "$work/tempo.mid" <<'EOF'
import sys
from midi_file import write
tempo = lambda usec: b'\xff\x51\x03' + usec.to_bytes(3, 'big')
write(sys.argv[1], 480, [(0, tempo(500000)), (960, tempo(1000000))],
      [(0, b'\x90\x3c\x64'), (0, b'\xb0\x40\x7f'), (960, b'\x80\x3c\x40'), (0, b'\x90\x40\x64'), (480, b'\x90\x43\x64')])
EOF
render "$work/tempo.wav" 48000 2 - --midi "$work/tempo.mid"
ended_after_tempo_mid() {
  grep -q "^end: the output stayed within -90 dBFS of a constant for 1 s after the MIDI's end at 2.000 s$" "$1.txt" \
    || { echo "the render did not end once the output had died away after the MIDI's end at 2 s"; exit 1; }
  ! grep -q warning "$1.txt.err" || { echo "the render warned"; exit 1; }
}
ended_after_tempo_mid "$work/tempo"
# The same file through a pipe, as a shell's process substitution hands it over: read to its end,
# the same render.
bash -c '"$0" render "$1" --out "$2" --rate 48000 --channels 2 --midi <(cat "$3")' \
  "$tool" "$bundle" "$work/tempo-pipe.wav" "$work/tempo.mid" > "$work/tempo-pipe.txt" 2>&1 \
  || { cat "$work/tempo-pipe.txt"; echo "rendering a MIDI file from a pipe failed"; exit 1; }
cmp -s "$work/tempo.wav" "$work/tempo-pipe.wav" || { echo "the render from a pipe differs from the file's"; exit 1; }

# With both chorus switches on, the chorus's DC blockers leave a constant offset of about -89 dBFS
# on the output, above -90 dBFS: a render still ends one second after the sound has, without
# running on to the 60 s limit.
cat > "$work/rect-chorus.pq7k" <<'EOT'
<?xml version="1.0" encoding="UTF-8"?>
<orv><programs><program version="5" path="" programname="Rect" vco1wave1="0.6667" vco1wave2="0.6667"
  chorusOne="1.0" chorusTwo="1.0"/></programs></orv>
EOT
render "$work/chorus.wav" 48000 2 - --midi "$work/tempo.mid" --preset "$work/rect-chorus.pq7k" --float
ended_after_tempo_mid "$work/chorus"
python3 - "$work/chorus.wav" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
audio = data[data.index(b'data') + 8:]
samples = struct.unpack('<%df' % (len(audio) // 4), audio[:len(audio) // 4 * 4])
assert abs(samples[-1]) > 10 ** (-90 / 20), 'the chorus left no offset above -90 dBFS: this render shows nothing'
EOF

# A preset file given as the plug-in's state.
cat > "$work/rect.pq7k" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<orv><programs><program version="5" path="" programname="Rect" vco1wave1="0.6667" vco1wave2="0.6667"/></programs></orv>
EOF
render "$work/preset.wav" 48000 2 24000 --seconds 0.5 --preset "$work/rect.pq7k"

# The layer outputs carry the layers before the master volume and run hotter than the main mix:
# with "Default" (a fresh home's start-up program) a ten-note chord at full velocity takes some of
# their samples above full scale. A 24-bit file counts them and warns; a float file keeps them.
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$tests" python3 - "$work/chord.mid" <<'EOF'
import sys
from midi_file import write
notes = [36, 43, 48, 52, 55, 60, 64, 67, 72, 76]
write(sys.argv[1], 480, [(0, bytes([0x90, n, 127])) for n in notes]
      + [(480 if i == 0 else 0, bytes([0x80, n, 64])) for i, n in enumerate(notes)])
EOF
render "$work/hot.wav" 48000 6 - --midi "$work/chord.mid"
grep -q '^samples above full scale: [1-9]' "$work/hot.txt" || { echo "the chord does not clip the layer outputs"; exit 1; }
grep -q 'warning: .* samples above full scale were clipped in the 24-bit file' "$work/hot.txt.err" \
  || { echo "no warning for the clipped samples"; exit 1; }
render "$work/hot-float.wav" 48000 6 - --midi "$work/chord.mid" --float
! grep -q warning "$work/hot-float.txt.err" || { echo "the float render warned"; exit 1; }
python3 - "$work/hot-float.wav" <<'EOF'
import struct, sys
data = open(sys.argv[1], 'rb').read()
audio = data[data.index(b'data') + 8:]
audio = audio[:len(audio) // 4 * 4]
assert max(abs(x) for x in struct.unpack('<%df' % (len(audio) // 4), audio)) > 1.0, \
    'the float file holds no sample above full scale'
EOF

# More MIDI events than the 2,048 a block hands the plug-in. 2,048 volume controllers and then a
# C4 note-on, all at tick 0, the note held for half a second: the note comes in the next block, a
# sample late, and sounds; the tool warns with the count. And a controller stream of 20 events a tick for a second under a held
# note, in blocks of 65536 samples: every block ends early many times, the note-off and the
# tool's own releases at the end arrive, and the render ends once the note has died away.
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$tests" python3 - "$work" <<'EOF'
import sys
from midi_file import write
write(sys.argv[1] + '/crowded.mid', 480,
      [(0, bytes([0xb0, 7, i % 128])) for i in range(2048)] + [(0, b'\x90\x3c\x64'), (480, b'\x80\x3c\x40')])
stream = [(1 if i % 20 == 0 else 0, bytes([0xb0, 1, i // 20 % 128])) for i in range(20 * 960)]
write(sys.argv[1] + '/stream.mid', 480, [(0, b'\x90\x3c\x64')] + stream + [(0, b'\x80\x3c\x40')])
EOF
render "$work/crowded.wav" 48000 2 - --midi "$work/crowded.mid"
grep -q '^orvhost render: warning: 1 event came up to 1 sample late: more than 2048 fell on one sample' \
  "$work/crowded.txt.err" || { echo "no warning for the event that came late"; exit 1; }
render "$work/stream.wav" 48000 2 - --midi "$work/stream.mid" --block 65536
grep -q "^end: the output stayed within -90 dBFS of a constant for 1 s after the MIDI's end at 1.000 s$" \
  "$work/stream.txt" || { echo "the note did not end with the MIDI"; exit 1; }
! grep -q warning "$work/stream.txt.err" || { echo "the render of the controller stream warned"; exit 1; }

# An output that is a link stays one: the file it leads to gets the render and keeps its
# permission bits.
mkdir "$work/elsewhere"
cp "$work/phrase.wav" "$work/elsewhere/linked.wav"
chmod 640 "$work/elsewhere/linked.wav"
ln -s elsewhere/linked.wav "$work/linked.wav"
render "$work/linked.wav" 48000 2 4800 --seconds 0.1
[ -L "$work/linked.wav" ] || { echo "rendering through a link replaced the link"; exit 1; }
[ "$(stat -c %a "$work/elsewhere/linked.wav")" = 640 ] || { echo "the rendered file lost its permission bits"; exit 1; }
# Run as root, a replaced file stays its user's, who may be the only one to read it.
if [ "$(id -u)" -eq 0 ]; then
  cp "$work/phrase.wav" "$work/owned.wav"
  chown 1000:1001 "$work/owned.wav"; chmod 600 "$work/owned.wav"
  render "$work/owned.wav" 48000 2 4800 --seconds 0.1
  [ "$(stat -c '%u:%g %a' "$work/owned.wav")" = "1000:1001 600" ] \
    || { echo "the rendered file lost its owner: $(stat -c '%u:%g %a' "$work/owned.wav")"; exit 1; }
else
  echo "skipped: a file of another owner, which only root may replace keeping its owner"
fi
# A write-protected file is replaced where the shell's ">" would write to it (as root) and refused
# with the system's reason where it would not (below).
cp "$work/phrase.wav" "$work/protected.wav"
cp "$work/phrase.wav" "$work/shell-tried.wav"
chmod 444 "$work/protected.wav" "$work/shell-tried.wav"
if ( : > "$work/shell-tried.wav" ) 2> /dev/null; then
  shell_writes_protected=yes
  render "$work/protected.wav" 48000 2 4800 --seconds 0.1
  [ "$(stat -c %a "$work/protected.wav")" = 444 ] || { echo "the rendered file lost its permission bits"; exit 1; }
else
  shell_writes_protected=no
fi

# Bad arguments, unreadable input and outputs that cannot or must not be written fail with a
# message and a non-zero status, without touching an existing output file or any input. Each row:
# status, words from the message, the arguments. A row after file_limit=<blocks> runs where no file
# may grow past that size, as on a full disk.
cp "$work/phrase.wav" "$work/keep.wav"
echo "not midi" > "$work/bad.mid"
echo '<foo bar="1"/>' > "$work/foo.pq7k"
echo '<xml' > "$work/cut.pq7k"
echo '<orv><programs/></orv>' > "$work/empty.pq7k"
# well-formed, but nested 33 levels deep; a program element with 300,000 attributes (3.6 MB)
{ printf '<orv><programs><program>'; printf '<a>%.0s' $(seq 30); printf '</a>%.0s' $(seq 30)
  printf '</program></programs></orv>'; } > "$work/deep.pq7k"
awk 'BEGIN { printf "<orv><programs><program"; for (i = 0; i < 300000; i++) printf " u%d=\"0\"", i
             print "/></programs></orv>" }' > "$work/wide.pq7k"
# Inputs that are not regular preset files: a pipe nobody writes into, a link to an endless device,
# and a sparse file far above the 4 MB a program may have. Each is refused at once, unread.
mkfifo "$work/pipe.pq7k"
ln -s /dev/zero "$work/zero.pq7k"
truncate -s 10G "$work/huge.pq7k"
mkdir "$work/folder.wav"
# MIDI files that the framework's reader takes but that play wrongly or for days: a division of 0,
# a meta event longer than its track (a cut file), times that overflow a sample counter (tempo
# 0xFFFFFF at one tick per quarter note, 3000 of the longest delta times), one gap of 2^28 ticks
# at 96 ticks per quarter note (16 days), and the slowest tempo at one tick per quarter note for
# 6000 ticks (28 hours).
PYTHONDONTWRITEBYTECODE=1 PYTHONPATH="$tests" python3 - "$work" <<'EOF'
import sys
from midi_file import write
on, off, slowest = b'\x90\x3c\x64', b'\x80\x3c\x40', b'\xff\x51\x03\xff\xff\xff'
write(sys.argv[1] + '/division0.mid', 0, [(0, on), (480, off)])
write(sys.argv[1] + '/cut.mid', 96, [(0, on), (0, b'\xff\x01\x64cut'), (96, off)])
write(sys.argv[1] + '/overflow.mid', 1, [(0, slowest)] + [(0x0fffffff, on)] * 3000)
write(sys.argv[1] + '/gap.mid', 96, [(0, on), (0x0fffffff, off)])
write(sys.argv[1] + '/slow.mid', 1, [(0, slowest), (0, on), (6000, off)])
EOF
# Outputs that must not be written: a pipe, a link to a device, a link to an input, and the
# plug-in's own library file (in a copy of the plug-in, as the plug-in the rows load).
mkfifo "$work/pipe.wav"
ln -s /dev/null "$work/null.wav"
ln -s tempo.mid "$work/tempo-link.wav"
# A link to itself, which the system gives up on, and a link to the error output: what a descriptor
# has open (here the rows' output file) is not what the tool was named.
ln -s loop.wav "$work/loop.wav"
ln -s /dev/stderr "$work/error-output.wav"
. "$(dirname "$0")/host_tool_support.sh"
copy_plugin "$bundle" "$work/plugin-copy"
plugin="$copy"
inputs_sum() { cat "$work/tempo.mid" "$work/rect.pq7k" "$copy_library" | cksum; }
inputs_before=$(inputs_sum)
file_limit=unlimited
fails() {
  status="$1"; message="$2"; shift 2
  got=0
  with_file_limit "$file_limit" timeout 120 "$tool" render "$plugin" "$@" > "$work/fail.txt" 2>&1 || got=$?
  cat "$work/fail.txt"
  [ "$got" -eq "$status" ] || { echo "exit status $got, not $status, for: $*"; exit 1; }
  grep -q -F -- "$message" "$work/fail.txt" || { echo "no message '$message' for: $*"; exit 1; }
  ! grep -q '^preset: ' "$work/fail.txt" || { echo "a failed render reported its preset: $*"; exit 1; }
}
fails 2 "--channels must be 2 or 6" --out "$work/keep.wav" --channels 4
fails 2 "unknown option --bogus" --out "$work/keep.wav" --bogus
fails 2 "--rate must be a whole number of Hz from 8000 to 768000" --out "$work/keep.wav" --rate 44100.5
fails 1 "--out names a folder, not a regular file: $work/folder.wav" --out "$work/folder.wav" --seconds 0.1
fails 1 "--preset names a pipe, not a regular file: $work/pipe.pq7k" --out "$work/keep.wav" --preset "$work/pipe.pq7k"
fails 1 "--preset names a device, not a regular file: $work/zero.pq7k" --out "$work/keep.wav" --preset "$work/zero.pq7k"
fails 1 "the preset file is larger than 4 MB: $work/huge.pq7k" --out "$work/keep.wav" --preset "$work/huge.pq7k"
fails 1 "not a standard MIDI file" --out "$work/keep.wav" --midi "$work/bad.mid"
fails 1 "--midi names a folder, not a regular file or a pipe: $work/folder.wav" --out "$work/keep.wav" --midi "$work/folder.wav"
fails 1 "--midi names a device, not a regular file or a pipe: $work/zero.pq7k" --out "$work/keep.wav" --midi "$work/zero.pq7k"
fails 1 "not a standard MIDI file (a division of 0 ticks per quarter note)" --out "$work/keep.wav" --midi "$work/division0.mid"
fails 1 "not a standard MIDI file (track 1, byte 26: a meta or system exclusive event runs past the end of its track)" \
  --out "$work/keep.wav" --midi "$work/cut.mid"
fails 1 "not a standard MIDI file (its times overflow" --out "$work/keep.wav" --midi "$work/overflow.mid"
fails 1 "the MIDI file lasts 1398101.3 s, more than the 86400 s a render may have: $work/gap.mid" \
  --out "$work/keep.wav" --midi "$work/gap.mid"
fails 1 "the MIDI file lasts 100663.3 s, more than the 86400 s a render may have" --out "$work/keep.wav" --midi "$work/slow.mid"
fails 1 "no such preset file: $work/none.pq7k" --out "$work/keep.wav" --preset "$work/none.pq7k"
fails 1 "the preset file is not a well-formed XML document" --out "$work/keep.wav" --preset "$work/bad.mid"
fails 1 "the preset file is not a well-formed XML document" --out "$work/keep.wav" --preset "$work/cut.pq7k"
fails 1 "the preset file is nested deeper than 32 levels: $work/deep.pq7k" --out "$work/keep.wav" --preset "$work/deep.pq7k"
fails 1 "the preset file has an element with more than 1560 attributes" --out "$work/keep.wav" --preset "$work/wide.pq7k"
fails 1 "not an ORV-Q-7 program (its root element is <foo>, not <orv>)" --out "$work/keep.wav" --preset "$work/foo.pq7k"
fails 1 "not an ORV-Q-7 program (its <orv> holds no <programs> with a program in it)" \
  --out "$work/keep.wav" --preset "$work/empty.pq7k"
fails 1 "cannot write $work/phrase.wav/out.wav: Not a directory" --out "$work/phrase.wav/out.wav" --seconds 0.1
fails 1 "--out names a pipe, not a regular file: $work/pipe.wav" --out "$work/pipe.wav" --seconds 0.1
fails 1 "--out names a folder, not a regular file: $work/keep.wav/" --out "$work/keep.wav/" --seconds 0.1
fails 1 "--out names a folder, not a regular file: $work/new-folder/" --out "$work/new-folder/" --seconds 0.1
fails 1 "--out names a folder, not a regular file: $work/keep.wav/." --out "$work/keep.wav/." --seconds 0.1
name_a_file="(the output is written to a new file renamed over the old one: name a file)"
for descriptor in /dev/stdout /dev/fd/1 /proc/self/fd/2 "$work/error-output.wav"; do
  fails 1 "--out names an open file descriptor, not a file: $descriptor $name_a_file" --out "$descriptor" --seconds 0.1
done
fails 1 "--out names a path that cannot be examined (Too many levels of symbolic links): $work/loop.wav" \
  --out "$work/loop.wav" --seconds 0.1
fails 1 "--midi names a path that cannot be examined (Too many levels of symbolic links): $work/loop.wav" \
  --out "$work/keep.wav" --midi "$work/loop.wav"
fails 1 "--preset names a path that cannot be examined (Too many levels of symbolic links): $work/loop.wav" \
  --out "$work/keep.wav" --preset "$work/loop.wav"
if [ "$shell_writes_protected" = no ]; then
  fails 1 "cannot write $work/protected.wav: Permission denied" --out "$work/protected.wav" --seconds 0.1
  cmp -s "$work/phrase.wav" "$work/protected.wav" || { echo "a refused render changed a write-protected file"; exit 1; }
  mkdir "$work/locked"; chmod 000 "$work/locked"
  fails 1 "--midi names a path that cannot be examined (Permission denied): $work/locked/tempo.mid" \
    --out "$work/keep.wav" --midi "$work/locked/tempo.mid"
  fails 1 "--out names a path that cannot be examined (Permission denied): $work/locked/out.wav" \
    --out "$work/locked/out.wav" --seconds 0.1
  chmod 755 "$work/locked"
else
  echo "skipped: a write-protected file and a folder that may not be entered, which root writes and enters"
fi
fails 1 "--out names a device, not a regular file: $work/null.wav" --out "$work/null.wav" --seconds 0.1
fails 1 "--out names the same file as --midi, which the run reads: $work/tempo.mid" \
  --midi "$work/tempo.mid" --out "$work/tempo.mid"
fails 1 "--out names the same file as --midi, which the run reads: $work/tempo-link.wav" \
  --midi "$work/tempo.mid" --out "$work/tempo-link.wav"
fails 1 "--out names the same file as --preset, which the run reads: $work/rect.pq7k" \
  --preset "$work/rect.pq7k" --out "$work/rect.pq7k"
fails 1 "--out names $copy_library_is the plug-in, which the run reads: $copy_library" --out "$copy_library"
file_limit=100
fails 1 "cannot write $work/keep.wav: File too large" --out "$work/keep.wav" --seconds 2
file_limit=unlimited
cmp -s "$work/phrase.wav" "$work/keep.wav" || { echo "a failed render changed the output file"; exit 1; }
[ "$(inputs_sum)" = "$inputs_before" ] || { echo "a failed render changed one of its inputs"; exit 1; }
[ -p "$work/pipe.wav" ] && [ -L "$work/null.wav" ] && [ -L "$work/tempo-link.wav" ] && [ -L "$work/loop.wav" ] \
  && [ -L "$work/error-output.wav" ] && [ ! -e "$work/new-folder" ] || { echo "a refused output was replaced"; exit 1; }
no_temporaries_left "$work" "failed renders"

# A render stopped by SIGINT, SIGTERM or SIGHUP removes its temporary file, leaves the old file as
# it was, says so and exits with 128 + the signal's number. Each row: the signal, the status, and
# a signal the render starts with ignored (as under nohup) with its number, which it must keep
# ignoring, or "-". The shell starts background commands with SIGINT ignored: the rows reset the
# others.
for row in "INT 130 -" "TERM 143 -" "HUP 129 -" "TERM 143 HUP 1"; do
  set -- $row
  if [ "$3" = - ]; then
    env --default-signal=INT,TERM,HUP "$tool" render "$bundle" --out "$work/keep.wav" --seconds 3600 \
      > "$work/stopped.txt" 2>&1 &
  else
    (trap '' "$3"; exec env --default-signal=INT,TERM "$tool" render "$bundle" --out "$work/keep.wav" --seconds 3600) \
      > "$work/stopped.txt" 2>&1 &
  fi
  stopped=$!
  temporary=$(wait_for_temporary "$work" keep.wav "$stopped") \
    || { kill -9 "$stopped"; cat "$work/stopped.txt"; echo "the long render wrote no temporary file"; exit 1; }
  if [ "$3" != - ]; then
    ignored=$(awk '/^SigIgn:/ { print $2 }' "/proc/$stopped/status")
    [ $((0x$ignored >> ($4 - 1) & 1)) -eq 1 ] \
      || { kill -9 "$stopped"; echo "the render stopped ignoring SIG$3 (ignored: $ignored)"; exit 1; }
  fi
  kill -s "$1" "$stopped"
  got=0; wait "$stopped" || got=$?
  cat "$work/stopped.txt"
  [ "$got" -eq "$2" ] || { echo "the render stopped by SIG$1 exited with $got, not $2"; exit 1; }
  grep -q -x -F "orvhost render: interrupted by SIG$1; $work/keep.wav not written" "$work/stopped.txt" \
    || { echo "the render stopped by SIG$1 did not say so"; exit 1; }
  [ ! -e "$temporary" ] || { echo "the render stopped by SIG$1 left its temporary file $temporary"; exit 1; }
  cmp -s "$work/phrase.wav" "$work/keep.wav" || { echo "a render stopped by SIG$1 changed the output file"; exit 1; }
done

# A render killed part way leaves its output as it was and a hidden temporary file, which the next
# write into the folder removes once no writer holds it and it has not changed for a minute. Hidden
# files of other programs that merely end in ".saving" stay, however old.
"$tool" render "$bundle" --out "$work/keep.wav" --seconds 3600 > "$work/killed.txt" 2>&1 &
killed=$!
temporary=$(wait_for_temporary "$work" keep.wav "$killed") || temporary=""
kill -9 "$killed"; wait "$killed" || true
[ -n "$temporary" ] || { cat "$work/killed.txt"; echo "the long render wrote no temporary file"; exit 1; }
cmp -s "$work/phrase.wav" "$work/keep.wav" || { echo "a killed render changed the output file"; exit 1; }
echo "my notes" > "$work/.mynotes.2024.saving"
echo "a draft" > "$work/.draft.cafe.saving"
touch -d '10 minutes ago' "$temporary" "$work/.mynotes.2024.saving" "$work/.draft.cafe.saving"
render "$work/after-kill.wav" 48000 2 4800 --seconds 0.1
[ ! -e "$temporary" ] || { echo "the killed render's temporary file $temporary stayed"; exit 1; }
[ -e "$work/.mynotes.2024.saving" ] && [ -e "$work/.draft.cafe.saving" ] \
  || { echo "the clean-up removed another program's hidden files"; exit 1; }

# Where the plug-in starts without its "Default" preset the render still plays, but warns that it
# is not the "Default" sound, and says why.
# without_default <name> <home> <reason, a grep pattern>: renders with that home folder.
without_default() {
  HOME="$2" "$tool" render "$bundle" --out "$work/$1.wav" --seconds 0.2 > "$work/$1.txt" 2>&1 \
    || { cat "$work/$1.txt"; echo "the render without the Default preset ($1) failed"; exit 1; }
  grep -q "warning: the plug-in started without its \"Default\" preset, so this is its built-in initial sound: $3\$" \
    "$work/$1.txt" || { cat "$work/$1.txt"; echo "no warning with the reason ($1)"; exit 1; }
}
# A home folder that does not exist (a system account's) is never created; neither is one whose
# path runs through a file. Where the home exists but its configuration folder cannot be made, the
# factory presets cannot be installed.
touch "$work/not-a-folder"
without_default through-a-file "$work/not-a-folder/home" "the home folder $work/not-a-folder/home does not exist, .*"
without_default missing-home "$work/nonexistent/home" "the home folder $work/nonexistent/home does not exist, .*"
[ ! -e "$work/nonexistent" ] || { echo "the plug-in created the missing home folder"; exit 1; }
mkdir -p "$work/config-file-home"; touch "$work/config-file-home/.config"
without_default config-is-a-file "$work/config-file-home" \
  "its factory presets could not be installed in $work/config-file-home/.config/.* (can it write to the home folder?)"
# A Default.pq7k that the plug-in refuses is named with the reason, as a --preset file's would be.
defaults="$work/defaults-home"; mkdir -p "$defaults"
presets="$defaults/.config/Brenwick/ORV-Q-7/presets"
HOME="$defaults" "$tool" render "$bundle" --out "$work/installs.wav" --seconds 0.1 > "$work/installs.txt" 2>&1 \
  || { cat "$work/installs.txt"; echo "the render that installs the presets failed"; exit 1; }
head -c 5000 /dev/urandom > "$presets/Default.pq7k"
without_default random-default "$defaults" "its Default preset was refused: the preset file is empty, .* or not UTF-8 .*"
rm "$presets/Default.pq7k"; truncate -s 3G "$presets/Default.pq7k"
without_default huge-default "$defaults" "its Default preset was refused: .* is larger than .*"
python3 -c 'import sys; n = 37; print("<orv><programs><program>" + "<a>" * n + "</a>" * n + "</program></programs></orv>")' \
  > "$presets/Default.pq7k"
without_default deep-default "$defaults" "its Default preset was refused: the preset file is nested deeper than .*"
rm "$presets/Default.pq7k"
without_default no-default "$defaults" "its preset folder $presets holds no Default.pq7k"
echo "orvhost rendered the built-in phrase"

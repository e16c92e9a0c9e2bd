#!/bin/sh
# Host state saved from one instance and restored into a fresh one, through the VST3 bundle and
# through the VST2 library, with every parameter set first: each parameter the state holds must
# come back, and the ten the plug-in keeps out of its state by design (preset steps, MIDI learn and
# its switches, the FX lock, the holds and the wheels) must keep the fresh instance's values. The
# tool knows them and reports them as kept out, not as failures; the same in both formats. The
# saved state goes through a link; bad arguments, state files that cannot be read or are no state
# of the plug-in, and save files that cannot or must not be written are refused.
tool="$1"; library="$2"; bundle="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work"
export HOME="$work" XDG_CACHE_HOME="$work/cache"
"$tool" state-roundtrip "$bundle" > "$work/vst3.txt" 2> "$work/vst3.err"; vst3=$?
"$tool" state-roundtrip "$library" > "$work/vst2.txt" 2> "$work/vst2.err"; vst2=$?
cat "$work/vst2.txt"
echo "exit status: VST3 $vst3, VST2 $vst2"
if [ "$vst3" -eq 2 ]; then cat "$work/vst3.err"; exit 1; fi
if [ "$vst2" -eq 2 ]; then cat "$work/vst2.err"; exit 1; fi
results() { grep -v -e '^format:' -e '^state bytes:' "$1"; }
results "$work/vst3.txt" > "$work/vst3-results.txt"
results "$work/vst2.txt" > "$work/vst2-results.txt"
diff "$work/vst3-results.txt" "$work/vst2-results.txt" || { echo "the state round trip differs between VST3 and VST2"; exit 1; }
for line in "parameters: 156" "kept out of the state by design: 10" "changed by the state: 146" "restored: 146" \
            "not restored: 0" "moved by the restore though kept out: 0"; do
  grep -qx "$line" "$work/vst3.txt" || { echo "the round trip does not report: $line"; exit 1; }
done
[ "$vst3" -eq 0 ] && [ "$vst2" -eq 0 ] || { echo "parameters did not come back"; exit 1; }

# A state the plug-in ignores (a framework block whose document is not a program) brings nothing
# back: the tool must say so and fail, not count the parameters it did not set as restored.
printf 'VC2!\005\000\000\000<a/>\000' > "$work/junk.state"
"$tool" state-roundtrip "$bundle" --load "$work/junk.state" > "$work/junk.txt" 2>&1; junk=$?
[ "$junk" -eq 3 ] && grep -q "the restore brought back none of the 146 parameters" "$work/junk.txt" \
  || { cat "$work/junk.txt"; echo "a state that restores nothing exited with $junk"; exit 1; }
# The saved state through a link: the link stays, the file it leads to gets the state and keeps
# its permission bits.
mkdir "$work/elsewhere"
echo "an old state" > "$work/elsewhere/saved.state"
chmod 640 "$work/elsewhere/saved.state"
ln -s elsewhere/saved.state "$work/saved.state"
"$tool" state-roundtrip "$bundle" --save "$work/saved.state" > "$work/saved.txt" 2>&1 \
  || { cat "$work/saved.txt"; echo "saving the state through a link failed"; exit 1; }
[ -L "$work/saved.state" ] || { echo "saving through a link replaced the link"; exit 1; }
[ "$(stat -c %a "$work/elsewhere/saved.state")" = 640 ] || { echo "the saved state lost its permission bits"; exit 1; }
grep -q '<IComponent>' "$work/elsewhere/saved.state" || { echo "the linked file holds no saved state"; exit 1; }
# Run as root, a replaced state file stays its user's.
if [ "$(id -u)" -eq 0 ]; then
  echo "a user's state" > "$work/owned.state"
  chown 1000:1001 "$work/owned.state"; chmod 600 "$work/owned.state"
  "$tool" state-roundtrip "$bundle" --save "$work/owned.state" > "$work/owned.txt" 2>&1 \
    || { cat "$work/owned.txt"; echo "saving over a user's state file failed"; exit 1; }
  [ "$(stat -c '%u:%g %a' "$work/owned.state")" = "1000:1001 600" ] \
    || { echo "the saved state lost its owner: $(stat -c '%u:%g %a' "$work/owned.state")"; exit 1; }
else
  echo "skipped: a file of another owner, which only root may replace keeping its owner"
fi
"$tool" state-roundtrip "$library" --save "$work/vst2.state" > /dev/null 2>&1 || { echo "saving the VST2 state failed"; exit 1; }

# States whose lengths do not fit the bytes present, for the VST3 host's base-64 decoder (the
# count before the dot, which it allocates) and for the VST2 host's fxb/fxp reader, and VST3
# states nested too deep for the recursive readers of the host and of the plug-in's adapter.
python3 - "$work" <<'EOF' || exit 1
import struct, sys
work = sys.argv[1]
vst3 = open(work + '/elsewhere/saved.state', 'rb').read()
def component_length(text):
    start = vst3.index(b'<IComponent>') + len(b'<IComponent>')
    body = vst3[8:start] + text + vst3[vst3.index(b'.', start):]
    return vst3[:4] + struct.pack('<I', len(body)) + body
open(work + '/minus-one.state', 'wb').write(component_length(b'-1'))
open(work + '/two-billion.state', 'wb').write(component_length(b'2000000000'))
vst2 = open(work + '/vst2.state', 'rb').read()
assert vst2[8:12] == b'FBCh', vst2[:12]
chunk = lambda size: vst2[:156] + struct.pack('>i', size) + vst2[160:]
open(work + '/chunk-minus-one.fxb', 'wb').write(chunk(-1))
open(work + '/chunk-two-billion.fxb', 'wb').write(chunk(2000000000))
# a wrapper document nested 40,000 levels deep in 280 KB, which a recursive parser does not survive
deep = b'<a>' * 40000 + b'</a>' * 40000
open(work + '/deep.state', 'wb').write(b'VC2!' + struct.pack('<i', len(deep)) + deep)
# a wrapper document that ends in a lead byte (Windows-1252 "\xe0"): not UTF-8 text, and a reader
# that trusts it decodes past the end of the file's bytes
odd = b'<a x="1"/>\xe0'
open(work + '/not-utf8.state', 'wb').write(b'VC2!' + struct.pack('<i', len(odd)) + odd)
# a component state whose private data section (which the framework's VST3 adapter in the plug-in
# reads recursively) holds a tree nested 100,000 levels deep in 500 KB; the framework's base 64 is
# a count, a dot, then six bits a character, lowest first
table = '.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+'
def decode(text):
    count, chars = text.split(b'.', 1)
    out = b''.join(sum(table.index(chr(c)) << 6 * j for j, c in enumerate(chars[k:k + 4])).to_bytes(3, 'little')
                   for k in range(0, len(chars), 4))
    return out[:int(count)]
def encode(data):
    groups = (data[k:k + 3] for k in range(0, len(data), 3))
    return b'%d.' % len(data) + ''.join(''.join(table[int.from_bytes(g, 'little') >> 6 * j & 63]
                                                for j in range((8 * len(g) + 5) // 6)) for g in groups).encode()
start = vst3.index(b'<IComponent>') + len(b'<IComponent>')
end = vst3.index(b'</IComponent>')
component = decode(vst3[start:end])
magic = b'JUCEPrivateData'
section = struct.unpack('<q', component[-len(magic) - 8:-len(magic)])[0]
tree = b'a\0\0\1\1' * 100000 + b'a\0\0\0'
component = component[:-len(magic) - 8 - section] + tree + struct.pack('<q', len(tree)) + magic
body = vst3[8:start] + encode(component) + vst3[end:]
open(work + '/deep-private.state', 'wb').write(vst3[:4] + struct.pack('<I', len(body)) + body)
# a program of a million parameter values in 60 bytes
program = b'CcnK' + struct.pack('>i', 52) + b'FxCk' + struct.pack('>iiii', 1, 0, 1, 1000000) + b'Cut'.ljust(28, b'\0')
open(work + '/cut-program.fxp', 'wb').write(program + b'\0\0\0\0')
EOF

# Bad arguments, input that is no state of the plug-in and outputs that cannot or must not be
# written fail with a message and a status, without touching an existing file or an input. Each
# row: status, words from the message, the plug-in, the arguments. A row after file_limit=<blocks>
# runs where no file may grow past that size, as on a full disk.
cp "$work/elsewhere/saved.state" "$work/keep.state"
cp "$work/keep.state" "$work/kept.state"
mkfifo "$work/pipe.state"
ln -s /dev/zero "$work/zero.state"
ln -s /dev/null "$work/null.state"
ln -s keep.state "$work/keep-link.state"
ln -s loop.state "$work/loop.state"
# write-protected: refused where the shell's ">" refuses it (not as root)
cp "$work/keep.state" "$work/protected.state"
cp "$work/keep.state" "$work/shell-tried.state"
chmod 444 "$work/protected.state" "$work/shell-tried.state"
shell_writes_protected=no
if ( : > "$work/shell-tried.state" ) 2> /dev/null; then shell_writes_protected=yes; fi
truncate -s 10G "$work/huge.state"
. "$(dirname "$0")/host_tool_support.sh"
copy_plugin "$library" "$work/plugin-copy"
plugin="$copy"
file_limit=unlimited
refuses() {
  status="$1"; message="$2"; shift 2
  got=0
  with_file_limit "$file_limit" timeout 120 "$tool" state-roundtrip "$@" > "$work/refused.txt" 2>&1 || got=$?
  [ "$got" -eq "$status" ] && grep -q -F -- "$message" "$work/refused.txt" \
    || { cat "$work/refused.txt"; echo "exit status $got, not $status with '$message', for: $*"; exit 1; }
}
refuses 2 '--untouched "No Such Param" names no parameter of the plug-in' "$bundle" --untouched "No Such Param"
refuses 2 '--untouched needs a value' "$bundle" --untouched
refuses 2 "--load names a pipe, not a regular file: $work/pipe.state" "$bundle" --load "$work/pipe.state"
refuses 2 "--load names a device, not a regular file: $work/zero.state" "$bundle" --load "$work/zero.state"
refuses 2 "the state file is larger than 8 MB: $work/huge.state" "$bundle" --load "$work/huge.state"
refuses 2 "--save names a pipe, not a regular file: $work/pipe.state" "$bundle" --save "$work/pipe.state"
refuses 2 "--save names a device, not a regular file: $work/null.state" "$bundle" --save "$work/null.state"
refuses 2 "--save names a folder, not a regular file: $work/elsewhere" "$bundle" --save "$work/elsewhere"
refuses 2 "--save names a folder, not a regular file: $work/keep.state/" "$bundle" --save "$work/keep.state/"
refuses 2 "--save names a folder, not a regular file: $work/new-folder/" "$bundle" --save "$work/new-folder/"
refuses 2 "--save names an open file descriptor, not a file: /dev/stdout" "$bundle" --save /dev/stdout
refuses 2 "--save names a path that cannot be examined (Too many levels of symbolic links): $work/loop.state" \
  "$bundle" --save "$work/loop.state"
refuses 2 "--load names a path that cannot be examined (Too many levels of symbolic links): $work/loop.state" \
  "$bundle" --load "$work/loop.state"
if [ "$shell_writes_protected" = no ]; then
  refuses 2 "cannot write $work/protected.state: Permission denied" "$bundle" --save "$work/protected.state"
  cmp -s "$work/protected.state" "$work/kept.state" || { echo "a refused run changed a write-protected file"; exit 1; }
else
  echo "skipped: a write-protected file, which root writes as the shell does"
fi
refuses 2 "--save names the same file as --load, which the run reads: $work/keep-link.state" \
  "$bundle" --load "$work/keep.state" --save "$work/keep-link.state"
refuses 2 "--save names the same file as the plug-in, which the run reads: $plugin" "$plugin" --save "$plugin"
refuses 2 "the plug-in path names a pipe, not a bundle folder or a library file: $work/pipe.state" "$work/pipe.state"
refuses 3 "is not a state of this plug-in: in its IComponent state, its length \"-1\" is not a count of bytes" \
  "$bundle" --load "$work/minus-one.state"
refuses 3 "is not a state of this plug-in: in its IComponent state, its length 2000000000 is more than" \
  "$bundle" --load "$work/two-billion.state"
refuses 3 "is not a state of this plug-in: its document is nested deeper than 32 levels" \
  "$bundle" --load "$work/deep.state"
refuses 3 "is not a state of this plug-in: its document is not UTF-8 text" "$bundle" --load "$work/not-utf8.state"
refuses 3 "is not a state of this plug-in: in its IComponent state, its private data section of 500004 bytes" \
  "$bundle" --load "$work/deep-private.state"
refuses 3 "is not a state of this plug-in: its chunk length -1 does not fit" "$library" --load "$work/chunk-minus-one.fxb"
refuses 3 "is not a state of this plug-in: its chunk length 2000000000 does not fit" \
  "$library" --load "$work/chunk-two-billion.fxb"
refuses 3 "is not a state of this plug-in: a program of 1000000 values needs 4000056 bytes" \
  "$library" --load "$work/cut-program.fxp"
file_limit=8
refuses 2 "cannot write $work/keep.state: File too large" "$bundle" --save "$work/keep.state"
file_limit=unlimited
cmp -s "$work/keep.state" "$work/kept.state" || { echo "a failed run changed the state file"; exit 1; }
cmp -s "$library" "$plugin" || { echo "a failed run changed the plug-in"; exit 1; }
[ -p "$work/pipe.state" ] && [ -L "$work/null.state" ] && [ -L "$work/keep-link.state" ] && [ -L "$work/loop.state" ] \
  && [ ! -e "$work/new-folder" ] || { echo "a refused output was replaced"; exit 1; }
no_temporaries_left "$work" "failed runs"
echo "state round trip complete through VST3 and VST2"

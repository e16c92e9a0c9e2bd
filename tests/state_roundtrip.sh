#!/bin/sh
# Host state saved from one instance and restored into a fresh one, through the VST3 bundle and
# through the VST2 library, with every parameter set first: each parameter the state holds must
# come back, and the ten the plug-in keeps out of its state by design (preset steps, MIDI learn and
# its switches, the FX lock, the holds and the wheels) must keep the fresh instance's values. The
# tool knows them and reports them as kept out, not as failures; the same in both formats.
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
# Bad arguments fail with a message and status 2. Each row: words from the message, the arguments.
refuses() {
  message="$1"; shift
  got=0
  "$tool" state-roundtrip "$bundle" "$@" > "$work/refused.txt" 2>&1 || got=$?
  [ "$got" -eq 2 ] && grep -q -F -- "$message" "$work/refused.txt" \
    || { cat "$work/refused.txt"; echo "exit status $got, not 2 with '$message', for: $*"; exit 1; }
}
refuses '--untouched "No Such Param" names no parameter of the plug-in' --untouched "No Such Param"
refuses '--untouched needs a value' --untouched
echo "state round trip complete through VST3 and VST2"

#!/bin/sh
# The host tool loads the VST2 library, reads its VST2 identity, and lists the same parameters
# (index, name, current value text) as through the VST3 bundle; its pins make three stereo buses.
set -e
tool="$1"; library="$2"; bundle="$3"; work="$4"
rm -rf "$work"; mkdir -p "$work"
export HOME="$work" XDG_CACHE_HOME="$work/cache"
"$tool" info "$library" > "$work/vst2.txt" 2>&1 || { cat "$work/vst2.txt"; exit 1; }
"$tool" info "$bundle" > "$work/vst3.txt" 2>&1 || { cat "$work/vst3.txt"; exit 1; }
cat "$work/vst2.txt"
check() { grep -q "$1" "$work/vst2.txt" || { echo "host tool output lacks: $1"; exit 1; }; }
check '^name: ORV-Q-7$'
check '^manufacturer: ORV-Brenwick$'
check '^format: VST$'
check '^instrument: yes$'
check '^vst2 unique id: Oq7k$'
check '^vst2 version: 0x10401$'
check '^vst2 category: synth$'
check '^vst2 synth flag: yes$'
check '^vst2 program chunks: yes$'
check '^vst2 inputs: 0$'
check '^vst2 outputs: 6$'
check '^vst2 midi input channels: 16$'
check '^vst2 midi output channels: 16$'
# The pins' flags give the framework's VST2 hosting the three stereo buses the VST3 has.
check '^output buses: 3$'
check '^  output 0: Output L, 2 channels, enabled$'
check '^  output 1: Panel Low L, 2 channels, enabled$'
check '^  output 2: Panel High L, 2 channels, enabled$'
# VST2 gives a host no parameter defaults: the table says so instead of showing 0.
check '^parameter defaults: not reported'
check "$(printf '\tPitch Wheel\t-\t')"
check '^accepts midi: yes$'
check '^produces midi: yes$'
check '^parameters: 156$'
# Parameter lines: index, identifier (a hash in VST3, the index in VST2), name, default (VST2 hosts
# know none), value text. Index, name and value text must agree.
params() { sed -n '/^parameters:/,$p' "$1" | cut -f1,3,5; }
params "$work/vst2.txt" > "$work/vst2-params.txt"
params "$work/vst3.txt" > "$work/vst3-params.txt"
diff "$work/vst3-params.txt" "$work/vst2-params.txt" || { echo "VST2 and VST3 parameters differ"; exit 1; }
echo "VST2 identity and parameters as expected"

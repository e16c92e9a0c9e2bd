#!/bin/sh
# The host tool loads the bundle and lists the identity and the 156 own parameters.
set -e
tool="$1"; bundle="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work"
export HOME="$work" XDG_CACHE_HOME="$work/cache"
out="$work/info.txt"
"$tool" info "$bundle" > "$out" 2>&1 || { cat "$out"; exit 1; }
cat "$out"
check() { grep -q "$1" "$out" || { echo "host tool output lacks: $1"; exit 1; }; }
check '^name: ORV-Q-7$'
check '^manufacturer: ORV-Brenwick$'
check '^version: 1.4.1$'
check '^instrument: yes$'
check '^accepts midi: yes$'
check '^produces midi: yes$'
check '^parameters: 156$'
check 'Master Volume'
check "MIDI CC's affect selected Panel"
# The parameter table has headings, and VST3 reports each parameter's default.
check "$(printf '^  index\tid\tname\tdefault\tvalue text$')"
check "$(printf '\tPitch Wheel\t0.5\t')"

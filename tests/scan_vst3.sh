#!/bin/sh
# Runs a real host's VST3 scanner over the bundle and checks what it reports.
set -e
bundle="$1"; work="$2"
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -x "$scanner" ] || { echo "missing $scanner (package ardour)"; exit 1; }
rm -rf "$work"; mkdir -p "$work"
export HOME="$work" XDG_CACHE_HOME="$work/cache" LD_LIBRARY_PATH=/usr/lib/ardour7
out="$work/scan.txt"
"$scanner" -v -f "$bundle" > "$out" 2>&1 || { cat "$out"; exit 1; }
cache=$(find "$work" -name '*.v3i' | head -1)
[ -n "$cache" ] || { cat "$out"; echo "scanner wrote no cache"; exit 1; }
cat "$cache"
check() { grep -q "$1" "$cache" || { echo "scanner cache lacks: $1"; exit 1; }; }
check 'name="ORV-Q-7"'
check 'vendor="ORV-Brenwick"'
check 'category="Instrument|Synth"'
check 'n_inputs="0"'
check 'n_outputs="6"'
check 'n_midi_inputs="1"'
check 'n_midi_outputs="1"'
echo "scanner accepted ORV-Q-7"

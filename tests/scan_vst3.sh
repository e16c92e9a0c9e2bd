#!/bin/sh
# Runs a real host's VST3 scanner over the bundle and checks what it reports.
exec "$(dirname "$0")/ardour_scan.sh" vst3 "$1" "$2" \
  'name="ORV-Q-7"' \
  'vendor="ORV-Brenwick"' \
  'category="Instrument|Synth"' \
  'n_inputs="0"' \
  'n_outputs="6"' \
  'n_midi_inputs="1"' \
  'n_midi_outputs="1"'

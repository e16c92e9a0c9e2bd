#!/bin/sh
# Runs a real host's VST2 scanner over the library and checks what it reports. The unique ID is the
# plug-in code "Oq7k" read as a big-endian 32-bit number (0x4f71376b).
exec "$(dirname "$0")/ardour_scan.sh" vst2 "$1" "$2" \
  'name="ORV-Q-7"' \
  'creator="ORV-Brenwick"' \
  'id="1332819819"' \
  'category="Instrument"' \
  'is_instrument="1"' \
  'n_inputs="0"' \
  'n_outputs="6"' \
  'n_midi_inputs="1"' \
  'n_midi_outputs="1"'

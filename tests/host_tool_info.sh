#!/bin/sh
# The host tool loads the bundle and lists the identity and the 156 own parameters, and refuses
# plug-in paths that are not a bundle folder or a library file.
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

# A plug-in path that is neither a bundle folder nor a library file is refused at once, unread: a
# pipe with no writer would keep the load waiting for ever. Each row: words from the message, the
# path.
mkfifo "$work/pipe.vst3" "$work/pipe.so"
ln -s /dev/zero "$work/zero.so"
refused() {
  got=0
  timeout 120 "$tool" info "$2" > "$work/refused.txt" 2>&1 || got=$?
  [ "$got" -eq 1 ] && grep -q -F -- "$1" "$work/refused.txt" \
    || { cat "$work/refused.txt"; echo "exit status $got, not 1 with '$1', for: $2"; exit 1; }
}
refused "the plug-in path names a pipe, not a bundle folder or a library file: $work/pipe.vst3" "$work/pipe.vst3"
refused "the plug-in path names a pipe, not a bundle folder or a library file: $work/pipe.so" "$work/pipe.so"
refused "the plug-in path names a device, not a bundle folder or a library file: $work/zero.so" "$work/zero.so"
refused "no such plug-in: $work/none.vst3" "$work/none.vst3"

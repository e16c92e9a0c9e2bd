#!/bin/sh
# On its first run in a Windows user account the plug-in installs its factory bank into the user's
# application-data folder, Brenwick\ORV-Q-7\presets: 339 files, "Default.pq7k" at the top, 40 one
# folder down and 298 two folders down. A second run writes nothing.
#   first_run_presets.sh <work folder>
set -e
. "$(dirname "$0")/wine-env.sh"
work="$1"
rm -rf "$work"; mkdir -p "$work"
appdata="$(wine_appdata)"
fresh_appdata

run_win "$work/first.txt" "$ORV_WIN_HOST" info "$(winpath "$ORV_WIN_VST3")" || fail_with "$work/first.txt" "orvhost info"
presets="$appdata/Brenwick/ORV-Q-7/presets"
[ -d "$presets" ] || fail "no preset folder at $presets"
at_depth() { find "$presets" -mindepth "$1" -maxdepth "$1" -type f -name '*.pq7k' | wc -l; }
total=$(find "$presets" -type f -name '*.pq7k' | wc -l)
echo "preset files: $total ($(at_depth 1) at the top, $(at_depth 2) one folder down, $(at_depth 3) two down)"
[ "$total" -eq 339 ] || fail "$total preset files, not 339"
[ -f "$presets/Default.pq7k" ] || fail "no Default.pq7k at the top of the preset folder"
[ "$(at_depth 1)" -eq 1 ] && [ "$(at_depth 2)" -eq 40 ] && [ "$(at_depth 3)" -eq 298 ] || fail "files at the wrong depths"
grep -q 'programname="Default"' "$presets/Default.pq7k" || fail "Default.pq7k is not the Default program"
[ ! -e "$appdata/.config" ] || fail "the Linux settings folder was made in the application data"

# A second run finds the folder and leaves it alone.
echo "changed by the user" >> "$presets/Default.pq7k"
rm "$(find "$presets" -mindepth 3 -type f -name '*.pq7k' | head -n 1)"
run_win "$work/second.txt" "$ORV_WIN_HOST" info "$(winpath "$ORV_WIN_VST3")" || fail_with "$work/second.txt" "orvhost info"
[ "$(find "$presets" -type f -name '*.pq7k' | wc -l)" -eq 338 ] || fail "the second run wrote preset files"
tail -n 1 "$presets/Default.pq7k" | grep -q "changed by the user" || fail "the second run replaced Default.pq7k"
echo "factory bank installed once into $presets"

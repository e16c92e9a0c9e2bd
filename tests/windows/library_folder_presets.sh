#!/bin/sh
# On Windows too, a preset folder "ORV-Q-7\presets" beside the plug-in's DLL is the preset folder:
# its "Default.pq7k" is loaded, nothing is installed into the application data, and the DLL finds
# the folder from its own location, not the host program's.
#   library_folder_presets.sh <work folder>
set -e
. "$(dirname "$0")/wine-env.sh"
work="$1"
rm -rf "$work"; mkdir -p "$work/plugins/ORV-Q-7/presets"
appdata="$(wine_appdata)"
fresh_appdata
cp "$ORV_WIN_VST2" "$work/plugins/ORV-Q-7.dll"
cat > "$work/plugins/ORV-Q-7/presets/Default.pq7k" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<orv><programs><program version="5" path="" programname="Default" mastervolume="0.3"/></programs></orv>
XML

run_win "$work/info.txt" "$ORV_WIN_HOST" info "$(winpath "$work/plugins/ORV-Q-7.dll")" || fail_with "$work/info.txt" "orvhost info"
grep "Master Volume" "$work/info.txt"
grep -q "	Master Volume	.*	3.00$" "$work/info.txt" || fail "the Default.pq7k beside the DLL was not loaded"
[ ! -e "$appdata/Brenwick/ORV-Q-7/presets" ] || fail "presets were installed into the application data"
echo "the preset folder beside the DLL is used"

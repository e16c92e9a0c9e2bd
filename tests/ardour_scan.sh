#!/bin/sh
# Runs one of Debian ardour's headless plug-in scanners over a plug-in and checks the cache file it
# writes for each expected text.
#   ardour_scan.sh vst2|vst3 <plugin> <work folder> <expected text>...
set -e
kind="$1"; plugin="$2"; work="$3"; shift 3
case "$kind" in
  vst2) scanner=/usr/lib/ardour7/ardour-vst-scanner; suffix=v2i ;;
  vst3) scanner=/usr/lib/ardour7/ardour-vst3-scanner; suffix=v3i ;;
  *) echo "unknown plug-in kind: $kind"; exit 1 ;;
esac
[ -x "$scanner" ] || { echo "missing $scanner (package ardour)"; exit 1; }
rm -rf "$work"; mkdir -p "$work"
export HOME="$work" XDG_CACHE_HOME="$work/cache" LD_LIBRARY_PATH=/usr/lib/ardour7
out="$work/scan.txt"
"$scanner" -v -f "$plugin" > "$out" 2>&1 || { cat "$out"; exit 1; }
cache=$(find "$work" -name "*.$suffix" | head -1)
[ -n "$cache" ] || { cat "$out"; echo "scanner wrote no cache"; exit 1; }
cat "$cache"
for expected in "$@"; do
  grep -qF "$expected" "$cache" || { echo "scanner cache lacks: $expected"; exit 1; }
done
echo "scanner accepted $(basename "$plugin")"

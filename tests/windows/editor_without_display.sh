#!/bin/sh
# Without a display (the prefix's wine server runs headless) the Windows host tool's editor
# command stops with a clear error and status 2, as the Linux tool does without $DISPLAY.
#   editor_without_display.sh <work folder>
set -e
. "$(dirname "$0")/wine-env.sh"
work="$1"
rm -rf "$work"; mkdir -p "$work"
status=0
run_win "$work/out.txt" "$ORV_WIN_HOST" editor "$(winpath "$ORV_WIN_VST2")" --seconds 1 || status=$?
cat "$work/out.txt" "$work/out.txt.err"
[ "$status" -eq 2 ] || fail "orvhost editor ended with status $status, not 2"
grep -q '^orvhost editor: no display' "$work/out.txt.err" || fail "no \"no display\" error"
echo "without a display the Windows editor command stops with: $(cat "$work/out.txt.err")"

#!/bin/sh
# The Windows host tool opens the Windows plug-in's editor in a real window (under wine, on a
# virtual X display), at the size the stored scale gives; what the editor's timers draw on their
# first ticks (the display's program name and lines, the tuning label) reaches the screen.
#   editor_window.sh vst3|vst2 <work folder>
set -e
. "$(dirname "$0")/wine-env.sh"
display_check="$(dirname "$0")/../editor_display_check.sh"
format="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work"
fresh_appdata
case "$format" in
  vst3) win_plugin="$ORV_WIN_VST3" ;;
  vst2) win_plugin="$ORV_WIN_VST2" ;;
  *) fail "unknown format $format" ;;
esac

# Wine's desktop binds to the display it was started with: the prefix's server runs headless for
# the other tests, so it is stopped before and after this one, which starts its own on the
# virtual display (with GLX, which wine's graphics needs to enumerate the display adapters).
wineserver="$(dirname "$ORV_WINE64")/wineserver"
"$wineserver" -k 2> /dev/null || true
shot="$work/editor.png"
stop="$work/stop"
# The tool writes the picture four times a second while the window is shown, and once more at
# the end; the test waits (at most a minute) until the picture shows what the timers draw.
xvfb-run -a -s "-screen 0 1920x1200x24 +extension GLX" "$ORV_WINE64" "$ORV_WIN_HOST" editor "$(winpath "$win_plugin")" \
    --seconds 120 --wait-for-file "$(winpath "$stop")" --screenshot "$(winpath "$shot")" --screenshot-every 0.25 \
    > "$work/out.raw" 2> "$work/err.raw" &
pid=$!
waited=0
until [ -s "$shot" ] && "$display_check" "$shot" 0.75 > "$work/check.txt" 2>&1; do
  kill -0 "$pid" 2> /dev/null || break
  [ "$waited" -ge 600 ] && break
  waited=$((waited + 1)); sleep 0.1
done
touch "$stop"
status=0
wait "$pid" || status=$?
"$wineserver" -w 2> /dev/null || true
"$wineserver" -k 2> /dev/null || true
tr -d '\r' < "$work/out.raw" > "$work/out.txt"; tr -d '\r' < "$work/err.raw" > "$work/out.txt.err"
cat "$work/out.txt"
[ "$status" -eq 0 ] || fail_with "$work/out.txt" "orvhost editor ended with status $status"

# No settings stored: the default scale 0.75 of the 1614 x 824 panel, 1210 x 618 (one pixel of
# rounding either way).
size=$(sed -n 's/^window 1: .* size \([0-9]*\)x\([0-9]*\).*/\1 \2/p' "$work/out.txt" | head -n 1)
[ -n "$size" ] || fail_with "$work/out.txt" "no window line"
set -- $size
[ "$1" -ge 1209 ] && [ "$1" -le 1211 ] && [ "$2" -ge 617 ] && [ "$2" -le 619 ] \
    || fail "the editor window is $1 x $2, not about 1210 x 618"

# The picture taken at the end, after the window was raised.
grep -q '^screenshot 1: ' "$work/out.txt" || fail "no screenshot at the end"
"$display_check" "$shot" 0.75 || fail "the Windows $format editor's display or tuning label is empty (see $shot)"
echo "the Windows $format editor opened at $1 x $2 and drew its display and tuning label (seen after $waited polls)"

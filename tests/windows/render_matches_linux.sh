#!/bin/sh
# The Windows build renders the host tool's built-in phrase through "Default" (the preset file its
# first run installed in the wine user's application data) with finite output at a sane level, and
# the render matches the Linux build's render of the same phrase through its own "Default": RMS
# levels within 0.1 dB, the difference signal at least 60 dB below the Linux render.
#   render_matches_linux.sh vst3|vst2 <work folder>
set -e
. "$(dirname "$0")/wine-env.sh"
format="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work"
case "$format" in
  vst3) win_plugin="$ORV_WIN_VST3"; linux_plugin="$ORV_LINUX_VST3" ;;
  vst2) win_plugin="$ORV_WIN_VST2"; linux_plugin="$ORV_LINUX_VST2" ;;
  *) fail "unknown format $format" ;;
esac

# First runs: each build installs its factory bank and with it "Default.pq7k".
appdata="$(wine_appdata)"
fresh_appdata
run_win "$work/win-info.txt" "$ORV_WIN_HOST" info "$(winpath "$win_plugin")" || fail_with "$work/win-info.txt" "Windows orvhost info"
run_linux "$work/linux-info.txt" "$work/linux-home" info "$linux_plugin" || fail_with "$work/linux-info.txt" "Linux orvhost info"
win_default="$appdata/Brenwick/ORV-Q-7/presets/Default.pq7k"
linux_default="$work/linux-home/.config/Brenwick/ORV-Q-7/presets/Default.pq7k"
[ -f "$win_default" ] || fail "no $win_default"

# A fixed length (the phrase's 8 s and a 3 s tail): a render that ends when its output has died
# away could end a block apart on the two builds if they differed at all.
run_win "$work/windows.txt" "$ORV_WIN_HOST" render "$(winpath "$win_plugin")" --preset "$(winpath "$win_default")" \
    --seconds 11 --out "$(winpath "$work/windows.wav")" || fail_with "$work/windows.txt" "Windows orvhost render"
run_linux "$work/linux.txt" "$work/linux-home" render "$linux_plugin" --preset "$linux_default" \
    --seconds 11 --out "$work/linux.wav" || fail_with "$work/linux.txt" "Linux orvhost render"
cat "$work/windows.txt"

grep -qx "non-finite samples: 0" "$work/windows.txt" || fail "the Windows render has non-finite samples"
peak=$(sed -n 's/^peak: \([-0-9.inf]*\) dBFS$/\1/p' "$work/windows.txt")
rms=$(sed -n 's/^rms: \([-0-9.inf]*\) dBFS$/\1/p' "$work/windows.txt")
python3 -c "import sys; p, r = float('$peak'), float('$rms'); sys.exit(0 if -30 < p <= 0 and -50 < r < p else 1)" \
  || fail "the Windows render's level is not sane: peak $peak dBFS, RMS $rms dBFS"

python3 "$(dirname "$0")/compare_renders.py" "$work/windows.wav" "$work/linux.wav" || fail "the renders differ"
echo "the Windows $format render matches the Linux render"

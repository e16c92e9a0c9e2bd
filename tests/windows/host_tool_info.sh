#!/bin/sh
# The Windows host tool lists the Windows plug-in's identity, buses and 156 parameters (with their
# default values and value texts) exactly as the Linux host tool lists the Linux build.
#   host_tool_info.sh vst3|vst2 <work folder>
set -e
. "$(dirname "$0")/wine-env.sh"
format="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work"
fresh_appdata
case "$format" in
  vst3) win_plugin="$ORV_WIN_VST3"; linux_plugin="$ORV_LINUX_VST3"; format_line="format: VST3" ;;
  vst2) win_plugin="$ORV_WIN_VST2"; linux_plugin="$ORV_LINUX_VST2"; format_line="format: VST" ;;
  *) fail "unknown format $format" ;;
esac

run_win "$work/windows.txt" "$ORV_WIN_HOST" info "$(winpath "$win_plugin")" || fail_with "$work/windows.txt" "Windows orvhost info"
run_linux "$work/linux.txt" "$work/linux-home" info "$linux_plugin" || fail_with "$work/linux.txt" "Linux orvhost info"
cat "$work/windows.txt"
for line in "name: ORV-Q-7" "manufacturer: ORV-Brenwick" "$format_line" "instrument: yes" "accepts midi: yes" \
            "produces midi: yes" "parameters: 156"; do
  grep -qx "$line" "$work/windows.txt" || fail "the Windows listing lacks: $line"
done
if [ "$format" = vst2 ]; then
  grep -qx "vst2 unique id: Oq7k" "$work/windows.txt" || fail "the Windows VST2 unique id is not Oq7k"
fi
diff "$work/linux.txt" "$work/windows.txt" || fail "the Windows and Linux builds list different things"
echo "the Windows $format build lists the same identity, buses and parameters as the Linux build"

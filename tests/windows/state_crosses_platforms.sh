#!/bin/sh
# A host state saved by the Windows build restores in the Linux build, and the reverse: each build
# sets the same parameter values and saves its host state to a file; the other build restores that
# file into a fresh instance and finds every value the state holds.
#   state_crosses_platforms.sh vst3|vst2 <work folder>
set -e
. "$(dirname "$0")/wine-env.sh"
format="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work"
fresh_appdata
case "$format" in
  vst3) win_plugin="$ORV_WIN_VST3"; linux_plugin="$ORV_LINUX_VST3" ;;
  vst2) win_plugin="$ORV_WIN_VST2"; linux_plugin="$ORV_LINUX_VST2" ;;
  *) fail "unknown format $format" ;;
esac
# Every parameter is set, as in the Linux round trip; the tool knows the ten that the state keeps
# out by design and checks that a restore leaves them alone.
set --
linux_home="$work/linux-home"

run_win "$work/win-save.txt" "$ORV_WIN_HOST" state-roundtrip "$(winpath "$win_plugin")" "$@" \
    --save "$(winpath "$work/windows.state")" || fail_with "$work/win-save.txt" "the Windows build's own round trip"
run_linux "$work/linux-save.txt" "$linux_home" state-roundtrip "$linux_plugin" "$@" --save "$work/linux.state" \
  || fail_with "$work/linux-save.txt" "the Linux build's own round trip"

run_linux "$work/linux-load.txt" "$linux_home" state-roundtrip "$linux_plugin" "$@" --load "$work/windows.state" \
  || fail_with "$work/linux-load.txt" "the Linux build did not restore the Windows state"
run_win "$work/win-load.txt" "$ORV_WIN_HOST" state-roundtrip "$(winpath "$win_plugin")" "$@" \
    --load "$(winpath "$work/linux.state")" || fail_with "$work/win-load.txt" "the Windows build did not restore the Linux state"

for run in linux-load win-load; do
  echo "== $run"; cat "$work/$run.txt"
  grep -q '^state bytes: .* (loaded)$' "$work/$run.txt" || fail "$run restored no loaded state"
  grep -qx 'not restored: 0' "$work/$run.txt" || fail "$run did not restore every parameter"
  changed=$(sed -n 's/^changed by the state: //p' "$work/$run.txt")
  [ "$changed" -gt 100 ] || fail "$run: the state changed only $changed parameters"
done
echo "$format host states cross between the Windows and Linux builds"

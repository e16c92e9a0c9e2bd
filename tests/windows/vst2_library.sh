#!/bin/sh
# The bare VST2 host check (../vst2-library/Vst2LibraryCheck.cpp), built for Windows, over the
# Windows VST2 library under wine, on a first run. It is given the tests' folder, where its table
# of byte sequences is, under the name wine gives it.
#   vst2_library.sh <orv_vst2_library_check.exe> <work folder>
set -e
. "$(dirname "$0")/wine-env.sh"
check="$1"; work="$2"
rm -rf "$work"; mkdir -p "$work"
fresh_appdata
status=0
run_win "$work/check.txt" "$check" "$(winpath "$ORV_WIN_VST2")" "$(winpath "$(dirname "$0")/..")" || status=$?
cat "$work/check.txt" "$work/check.txt.err"
[ "$status" -eq 0 ] || fail "the Windows VST2 library check exited with $status"
! grep -q -e "JUCE Assertion failure" -e "Leaked objects detected" "$work/check.txt" "$work/check.txt.err" \
  || fail "the check printed an assertion or a leak report"
echo "the Windows VST2 library gives hosts the interface's values"

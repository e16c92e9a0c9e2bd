#!/bin/sh
# Runs the bare VST2 host check (vst2-library/Vst2LibraryCheck.cpp) over the library in a fresh home.
#   vst2_library.sh <orv_vst2_library_check> <library> <work folder>
check="$1"; library="$2"; work="$3"
rm -rf "$work"; mkdir -p "$work"
export HOME="$work" XDG_CACHE_HOME="$work/cache"
exec "$check" "$library"

#!/bin/sh
# Configures and builds a sanitizer flavour with clang:
#   tools/sanitizer-build.sh <build folder> <target>...
# SANITIZE picks the sanitizers: address,undefined (the default; the same build also serves the
# libFuzzer target) or thread. Optimised lightly and with line tables only: the sanitizers
# advise -O1 (higher levels can fold away the accesses they check), and their reports need file
# and line, not variables; both cut the build's time by about a quarter against -O2 -g.
# Environment: JOBS (default: all cores), SANITIZE.
set -e
cd "$(dirname "$0")/.."
dir="$1"; shift
sanitize="${SANITIZE:-address,undefined}"
fuzz=OFF
case "$sanitize" in *address*) fuzz=ON ;; esac
flags="-O1 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE="$sanitize" \
    -DORV_FUZZ="$fuzz" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" > /dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target "$@"

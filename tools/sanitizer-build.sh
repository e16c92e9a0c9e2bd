#!/bin/sh
# Configures and builds the AddressSanitizer and UndefinedBehaviorSanitizer flavour: clang, so
# that the same build serves the tests and the libFuzzer target (RelWithDebInfo).
#   tools/sanitizer-build.sh <build folder> <target>...
# Environment: JOBS (default: all cores).
set -e
cd "$(dirname "$0")/.."
dir="$1"; shift
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE=address,undefined \
    -DORV_FUZZ=ON > /dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target "$@"

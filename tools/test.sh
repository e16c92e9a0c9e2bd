#!/bin/sh
# Installs what the tests need, builds everything and runs the whole test suite:
#   1. the Release build with every test: unit tests, the whole-bank renders (label slow), real
#      hosts' scanners, the host tool, and the editor window tests (label x11), each of those on a
#      virtual X display of its own (tests/with_x_display.sh), all in parallel;
#   2. the Windows x86-64 cross build (tools/build-windows.sh) and its tests: its DLLs' imports,
#      and its host tool under wine64 against the Linux build of stage 1;
#   3. the unit tests (without the whole-bank renders) and the editor window tests again under
#      AddressSanitizer and UndefinedBehaviorSanitizer, built with clang;
#   4. the multi-threaded stress test (its own small program) under ThreadSanitizer;
#   5. the fuzzer over the host-state and program readers, for a bounded time, built in stage 3's
#      build (clang).
# Each stage prints its time. Environment: JOBS (default: all cores), FUZZ_SECONDS (default 60),
# BUILD_DIR (default build), WIN_BUILD_DIR (default build-win).
set -e
cd "$(dirname "$0")/.."
./tools/install-deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
export JOBS
# Keep the compiler cache where it is when HOME is pointed elsewhere below.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

# Nothing the tests run may write into the real home folder.
TMP_HOME="$(mktemp -d)"
trap 'rm -rf "$TMP_HOME"' EXIT
in_tmp_home() { HOME="$TMP_HOME" XDG_CACHE_HOME="$TMP_HOME/.cache" "$@"; }

START=$(date +%s)
STAGE_START=$START
stage_done() {
  now=$(date +%s)
  echo "-- $1 took $((now - STAGE_START)) s"
  STAGE_START=$now
}

echo "== Release build and tests"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j "$JOBS"
(cd "$BUILD_DIR" && in_tmp_home ctest -j "$JOBS" --output-on-failure)
stage_done "the Release stage"

echo "== Windows cross build, and its tests under wine64"
WIN_BUILD_DIR="${WIN_BUILD_DIR:-build-win}"
SKIP_INSTALL_DEPS=1 BUILD_DIR="$BUILD_DIR" WIN_BUILD_DIR="$WIN_BUILD_DIR" ./tools/build-windows.sh
stage_done "the Windows build"
(cd "$WIN_BUILD_DIR" && ctest --output-on-failure)
stage_done "the Windows tests"

echo "== Unit tests and editor windows under AddressSanitizer and UndefinedBehaviorSanitizer"
# One clang build serves these tests and the fuzzer of stage 5.
./tools/sanitizer-build.sh build-asan orv_tests orv_stress_tests orv_x11_tests orvhost OrvQ7_VST3 OrvQ7_VST \
    orv_vst2_library_check orv_state_fuzz
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    in_tmp_home ctest -j "$JOBS" -L '^(unit|x11)$' --output-on-failure)
stage_done "the sanitizer stage"

echo "== Stress test under ThreadSanitizer"
in_tmp_home ./tools/ci-sanitizers.sh thread
stage_done "the ThreadSanitizer stage"

echo "== Fuzzing the state and program readers"
in_tmp_home env FUZZ_BUILD_DIR=build-asan ./tools/fuzz.sh "${FUZZ_SECONDS:-60}"
stage_done "the fuzzing stage"
echo "== All checks passed in $(($(date +%s) - START)) s"

#!/bin/sh
# Builds the multi-threaded stress test (its own small program, orv_stress_tests) with
# AddressSanitizer (plus UndefinedBehaviorSanitizer) and with ThreadSanitizer, each in its own
# clang build folder (tools/sanitizer-build.sh), and runs it under both. The
# thread run reads tests/tsan.supp, which names the few plain engine fields that listeners are
# allowed to write while the render reads them.
#
#   tools/ci-sanitizers.sh                 both sanitizers
#   tools/ci-sanitizers.sh address|thread  one of them
# Environment: JOBS (default 6), ORV_STRESS_SECONDS (default 4), GTEST_FILTER (default Stress.*).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-6}
filter=${GTEST_FILTER:-Stress.*}
which=${1:-both}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orv-sanitizers.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
export HOME="$scratch/home" XDG_CACHE_HOME="$scratch/home/.cache" ORV_TEST_TMP="$scratch"
mkdir -p "$HOME"
export ORV_STRESS_SECONDS=${ORV_STRESS_SECONDS:-4}

check_output () {
    log=$1
    if grep -q -e "JUCE Assertion failure" -e "Leaked objects detected" "$log"; then
        echo "framework assertion or leak report in $log" >&2
        return 1
    fi
}

if [ "$which" = both ] || [ "$which" = address ]; then
    JOBS="$jobs" "$root/tools/sanitizer-build.sh" build-asan orv_stress_tests
    log="$scratch/asan.log"
    status=0
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$root/build-asan/tests/orv_stress_tests" --gtest_filter="$filter" >"$log" 2>&1 || status=$?
    cat "$log"
    [ "$status" -eq 0 ] || { echo "address sanitizer run failed ($status)" >&2; exit 1; }
    check_output "$log"
fi

if [ "$which" = both ] || [ "$which" = thread ]; then
    SANITIZE=thread JOBS="$jobs" "$root/tools/sanitizer-build.sh" build-tsan orv_stress_tests
    log="$scratch/tsan.log"
    status=0
    TSAN_OPTIONS="suppressions=$root/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
        "$root/build-tsan/tests/orv_stress_tests" --gtest_filter="$filter" >"$log" 2>&1 || status=$?
    cat "$log"
    [ "$status" -eq 0 ] || { echo "thread sanitizer run failed ($status)" >&2; exit 1; }
    check_output "$log"
fi

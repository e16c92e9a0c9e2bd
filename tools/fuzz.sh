#!/bin/sh
# Builds the libFuzzer target over the host-state, program and ".tun" tuning readers with clang,
# address and undefined-behaviour sanitizers, and runs it for a bounded time.
#   tools/fuzz.sh [seconds]      (default 60; build folder: $FUZZ_BUILD_DIR or build-asan, the
#                                 sanitizer flavour the test command's unit tests also use)
# Exits non-zero when the build fails or the fuzzer finds a crash, a sanitizer report, a framework
# assertion or a broken invariant (a parameter, tuning entry or calibration value out of range or
# not finite).
set -e
cd "$(dirname "$0")/.."
SECONDS_TO_RUN="${1:-60}"
BUILD_DIR="${FUZZ_BUILD_DIR:-build-asan}"
./tools/sanitizer-build.sh "$BUILD_DIR" orv_state_fuzz

# Seeds: real programs of each stored version from the factory bank, as preset text (mode 2),
# as a current-layer load (mode 3) and wrapped in a state block (mode 1); a tuning file (mode 4).
CORPUS="$BUILD_DIR/fuzz-corpus"
mkdir -p "$CORPUS"
python3 - "$CORPUS" <<'PY'
import re, sys
from pathlib import Path
bank = Path("resources/factory-bank.xml").read_text(encoding="utf-8")
head = '<?xml version="1.0" encoding="UTF-8"?>\r\n<orv><programs>'
programs = re.findall(r"<program .*?</program>", bank, re.S)
picks = {}
for p in programs:
    version = re.search(r'version="(\d)"', p).group(1)
    picks.setdefault(version, p)
for version, p in picks.items():
    doc = (head + p + "</programs></orv>").encode("utf-8")
    for mode in (1, 2, 3):
        Path(sys.argv[1], "v%s-mode%d" % (version, mode)).write_bytes(bytes([mode]) + doc)
# Tuning files (mode 4): an exact-tuning section after a plain one, with comments and other lines.
notes = "".join("note %d=%.6f\r\n" % (n, n * 100.0 + (n % 12) * 3.5) for n in range(128))
tun = ("; a tuning file\r\n[Tuning]\r\n" + notes + "[Exact Tuning]\r\nbasefreq = 8.1757989156\r\n" + notes
       + "[Other]\r\nnote 1=0\r\n")
Path(sys.argv[1], "tun-mode4").write_bytes(bytes([4]) + tun.encode("ascii"))
PY

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export TMPDIR="$WORK"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$BUILD_DIR/tests/fuzz/orv_state_fuzz" "$CORPUS" -max_total_time="$SECONDS_TO_RUN" -max_len=65536 \
    -rss_limit_mb=4096 -timeout=20 -print_final_stats=1 -artifact_prefix="$BUILD_DIR/fuzz-"

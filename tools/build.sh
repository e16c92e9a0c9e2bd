#!/bin/sh
# Installs what the build needs, builds the plug-in and its tools (Release) and shows what a host
# sees of the built plug-in. With WINDOWS=1 it also cross-builds the Windows x86-64 plug-ins
# and host tool into build-win (tools/build-windows.sh).
set -e
cd "$(dirname "$0")/.."
./tools/install-deps.sh
BUILD_DIR="${BUILD_DIR:-build}"
JOBS="${JOBS:-$(nproc)}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j "$JOBS"
if [ "${WINDOWS:-0}" = 1 ]; then
  SKIP_INSTALL_DEPS=1 BUILD_DIR="$BUILD_DIR" JOBS="$JOBS" ./tools/build-windows.sh
fi
HOST="$BUILD_DIR/tools/orvhost/orvhost_artefacts/Release/orvhost"
BUNDLE="$BUILD_DIR/plugin/OrvQ7_artefacts/Release/VST3/ORV-Q-7.vst3"
# The host tool runs with a private HOME so the demo does not write into the user's settings.
DEMO_HOME="$BUILD_DIR/demo-home"
mkdir -p "$DEMO_HOME"
export HOME="$PWD/$DEMO_HOME" XDG_CACHE_HOME="$PWD/$DEMO_HOME/.cache"
DEMO_HOME="$HOME"
"$HOST" info "$BUNDLE"
"$HOST" render "$BUNDLE" --preset "$DEMO_HOME/.config/Brenwick/ORV-Q-7/presets/Default.pq7k" \
    --out "$DEMO_HOME/phrase.wav"

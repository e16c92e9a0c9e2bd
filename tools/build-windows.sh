#!/bin/sh
# Cross-builds the Windows x86-64 plug-ins and host tool on this Linux machine with MinGW-w64:
#   build-win/plugin/OrvQ7_artefacts/Release/VST3/ORV-Q-7.vst3  (bundle, Contents/x86_64-win/ORV-Q-7.vst3)
#   build-win/plugin/OrvQ7_artefacts/Release/VST/ORV-Q-7.dll    (VST2)
#   build-win/tools/orvhost/orvhost_artefacts/Release/orvhost.exe
# The C++ runtime, winpthread, zlib, libpng and libjpeg are linked statically.
#
# Debian has no MinGW builds of libpng and libjpeg: the first run fetches Debian's source packages
# with apt-get source and builds them for MinGW into build-win/mingw-deps; later runs reuse them.
#
# Environment: WIN_BUILD_DIR (default build-win), JOBS (default: all cores), BUILD_DIR (the Linux
# build that the Windows tests compare with, default build), SKIP_INSTALL_DEPS=1 to skip the
# package check (tools/test.sh has made it already).
set -e
cd "$(dirname "$0")/.."
ROOT="$PWD"
[ "${SKIP_INSTALL_DEPS:-}" = 1 ] || ./tools/install-deps.sh
WIN_BUILD_DIR="${WIN_BUILD_DIR:-build-win}"
JOBS="${JOBS:-$(nproc)}"
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$WIN_BUILD_DIR"
WIN_BUILD="$(cd "$WIN_BUILD_DIR" && pwd)"
DEPS="$WIN_BUILD/mingw-deps"
PREFIX="$DEPS/prefix"

launcher=""
if command -v ccache > /dev/null; then launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache"; fi

# Unpacks Debian's source package $1 into $DEPS/src/$1 and prints the folder it made. The newest
# version the archive lists comes first; when a mirror lacks its files (a suite's index can be
# ahead of its pool), the next older version is tried.
fetch_source() {
  versions=$(apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | sort -r -V)
  [ -n "$versions" ] || { echo "no source package $1: run tools/install-deps.sh" >&2; exit 1; }
  for version in $versions; do
    rm -rf "$DEPS/src/$1"; mkdir -p "$DEPS/src/$1"
    if (cd "$DEPS/src/$1" && apt-get source -q "$1=$version" > "../$1.log" 2>&1); then
      find "$DEPS/src/$1" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1
      return
    fi
  done
  cat "$DEPS/src/$1.log" >&2
  echo "apt-get source $1 failed for every version ($(echo $versions))" >&2
  exit 1
}

# Configures, builds and optionally installs one library with the same toolchain.
cmake_library() {
  src="$1"; name="$2"; shift 2
  cmake -S "$src" -B "$DEPS/build-$name" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$PREFIX" $launcher "$@" > "$DEPS/$name.log" 2>&1 \
    || { cat "$DEPS/$name.log"; exit 1; }
}

build_mingw_libraries() {
  if [ -f "$PREFIX/.complete" ]; then return; fi
  echo "-- Building libpng and libjpeg for MinGW from Debian's source packages"
  rm -rf "$DEPS"; mkdir -p "$PREFIX/include" "$PREFIX/lib"

  png_src="$(fetch_source libpng1.6)"
  cmake_library "$png_src" png -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
  cmake --build "$DEPS/build-png" -j "$JOBS" >> "$DEPS/png.log" 2>&1 || { cat "$DEPS/png.log"; exit 1; }
  cmake --install "$DEPS/build-png" >> "$DEPS/png.log" 2>&1 || { cat "$DEPS/png.log"; exit 1; }

  # The library alone (its command-line tools are not needed), with the headers Debian's -dev
  # package installs; the framework's loader also reads jpegint.h.
  jpeg_src="$(fetch_source libjpeg-turbo)"
  cmake_library "$jpeg_src" jpeg -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
  cmake --build "$DEPS/build-jpeg" -j "$JOBS" --target jpeg-static >> "$DEPS/jpeg.log" 2>&1 \
    || { cat "$DEPS/jpeg.log"; exit 1; }
  cp "$DEPS/build-jpeg/libjpeg.a" "$PREFIX/lib/"
  cp "$DEPS/build-jpeg/jconfig.h" "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" \
     "$jpeg_src/jpegint.h" "$PREFIX/include/"
  # The framework includes jpeglib.h inside a namespace of its own and, with MinGW's compiler, looks
  # for "boolean" there; jconfig.h leaves the typedef out when the Windows headers (which declare
  # the same unsigned char boolean globally) came first. Declared always, it is found in both places.
  sed -i 's|^#ifndef __RPCNDR_H__ .*$|#if 1 /* declared in every scope that includes this file */|' \
      "$PREFIX/include/jconfig.h"
  grep -q '^#if 1 /\* declared in every scope' "$PREFIX/include/jconfig.h" \
    || { echo "jconfig.h has changed: its boolean typedef needs a look"; exit 1; }

  touch "$PREFIX/.complete"
}

build_mingw_libraries

LINUX_BUILD="${BUILD_DIR:-build}"
case "$LINUX_BUILD" in /*) ;; *) LINUX_BUILD="$ROOT/$LINUX_BUILD" ;; esac
cmake -S . -B "$WIN_BUILD" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DORV_MINGW_DEPS_PREFIX="$PREFIX" -DORV_LINUX_BUILD_DIR="$LINUX_BUILD"
cmake --build "$WIN_BUILD" -j "$JOBS"

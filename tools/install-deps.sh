#!/bin/sh
# Installs every Debian package the build, the tests and the CI checks need, the Windows cross
# build included (MinGW-w64, its zlib, wine64), and makes Debian's source packages reachable for
# the Windows build's libpng and libjpeg (tools/build-windows.sh builds them with apt-get source).
# The editor window tests use a virtual X display (xvfb, xauth), real input (xdotool), window
# geometry (x11-utils) and picture checks (imagemagick). The factory bank's loudness meter
# (tools/banklevel) measures with libebur128.
set -e
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
PKGS="build-essential cmake pkg-config git ccache dpkg-dev \
  juce-modules-source juce-tools \
  libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev libasound2-dev \
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxrender-dev libxcomposite-dev \
  libcurl4-openssl-dev libfontconfig1-dev \
  libgtest-dev libgmock-dev libbenchmark-dev libxsimd-dev libebur128-dev \
  clang libclang-rt-14-dev \
  fst-dev ardour python3 \
  xvfb xauth xdotool x11-utils imagemagick libgl1-mesa-dri \
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done

# Source packages come from the same archive as the machine's binary packages: a deb-src entry
# with the URIs, suites, components and key of its Debian entry.
has_sources() { apt-cache showsrc libpng1.6 2>/dev/null | grep -q '^Package: libpng1.6$'; }
update=""
if [ -n "$missing" ]; then update=1; fi
if ! has_sources; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      | $SUDO tee /etc/apt/sources.list.d/orv-deb-src.sources > /dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/orv-deb-src.list > /dev/null
  fi
  update=1
fi

if [ -n "$update" ]; then
  $SUDO apt-get update -q
fi
if [ -n "$missing" ]; then
  $SUDO apt-get install -y -q --no-install-recommends $missing
fi
has_sources || { echo "install-deps: Debian's source packages are not reachable (no deb-src entry)"; exit 1; }

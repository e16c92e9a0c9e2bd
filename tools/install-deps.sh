#!/bin/sh
# Installs every Debian package the build, the tests and the CI checks need. The editor window
# tests use a virtual X display (xvfb, xauth), real input (xdotool), window geometry (x11-utils)
# and picture checks (imagemagick).
set -e
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
PKGS="build-essential cmake pkg-config git ccache \
  juce-modules-source juce-tools \
  libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev libasound2-dev \
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxrender-dev libxcomposite-dev \
  libcurl4-openssl-dev libfontconfig1-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev \
  fst-dev ardour python3 \
  xvfb xauth xdotool x11-utils imagemagick"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends $missing
fi

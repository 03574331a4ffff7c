#!/usr/bin/env bash
# Installs what kesh needs to build, run and test, from Debian's packages.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake pkg-config \
  libsdl1.2-dev zlib1g-dev libpng-dev nlohmann-json3-dev libcli11-dev libssl-dev libsqlite3-dev \
  googletest libgtest-dev libbenchmark-dev \
  clang-14 libclang-rt-14-dev \
  xvfb xdotool imagemagick x11-utils xauth python3 \
  openmpi-bin libopenmpi-dev librsvg2-bin

#!/usr/bin/env bash
# Installs what kesh needs from Debian's packages: what builds and runs the
# programs, and with --test also what the tests, benchmarks and fuzzing use
# (GoogleTest, Google Benchmark, clang, Xvfb, ImageMagick, OpenMPI, rsvg,
# and what builds and tests the Python module: its headers, pybind11, pandas, pytest).
# Packages already installed are not asked for again.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
build=(build-essential cmake pkg-config
  libsdl1.2-dev libx11-dev zlib1g-dev libpng-dev nlohmann-json3-dev libcli11-dev libssl-dev nettle-dev
  libsqlite3-dev libcpp-httplib-dev libjemalloc-dev)
tests=(googletest libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xdotool imagemagick x11-utils xauth python3
  openmpi-bin libopenmpi-dev librsvg2-bin sqlite3 wrk
  python3-dev pybind11-dev python3-pandas python3-pytest)
build+=(libjs-leaflet)                                   # the explorer's map, compiled in
build+=(libjs-three)                                     # the explorer's 3D view, compiled in
build+=(python3)                                         # packs the explorer's page at build time
tests+=(chromium chromium-driver python3-selenium curl)  # the explorer's browser test
tests+=(nginx python3-prometheus-client)                 # the server behind a proxy, its metrics parsed
tests+=(python3-jsonschema openapi-specification)       # openapi.json and the answers checked against it
build+=(help2man)                                        # the manual pages, from --help
tests+=(systemd lintian file man-db bash-completion)     # the Debian packages' test
case "${1:-}" in
  "") want=("${build[@]}") ;;
  --test) want=("${build[@]}" "${tests[@]}") ;;
  *) echo "usage: tools/deps.sh [--test]" >&2; exit 2 ;;
esac
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q ' installed$' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "tools/deps.sh: every package is installed"
  exit 0
fi
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

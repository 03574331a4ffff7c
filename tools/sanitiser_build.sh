#!/usr/bin/env bash
# Configures BUILD_DIR with clang and the sanitiser FLAGS (on compiling and
# linking alike) and builds the TARGETS in it; further cmake arguments after
# "--". Used by tools/ubsan.sh and tools/asan_serve.sh.
# Usage: tools/sanitiser_build.sh BUILD_DIR FLAGS TARGET... [-- CMAKE_ARG...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1 flags=$2
shift 2
targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
[ $# -gt 0 ] && shift
cxx="$(command -v clang++-14 || command -v clang++ || true)"
[ -n "$cxx" ] || { echo "sanitiser_build.sh: clang++ not found" >&2; exit 1; }
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
  -DKESH_TESTS=OFF "$@" >/dev/null
cmake --build "$dir" -j 2 --target "${targets[@]}"

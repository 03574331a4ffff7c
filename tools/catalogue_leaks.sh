#!/usr/bin/env bash
# A catalogue sweep over many level-12 nodes under AddressSanitizer with
# LeakSanitizer: every node and system released during the walk and at the
# end, nothing leaked, no use after free. Builds build-asan/ (kesh-cli only).
# Usage: tools/catalogue_leaks.sh [NODE] [DEPTH]   (default: 2AbcqcB0 depth 2, 64+ level-12 nodes)
set -euo pipefail
cd "$(dirname "$0")/.."
node="${1:-2AbcqcB0}"
depth="${2:-2}"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKESH_JEMALLOC=OFF \
  -DCMAKE_CXX_FLAGS="-O0 -g0 -fsanitize=address -fno-omit-frame-pointer" >/dev/null
cmake --build build-asan -j2 --target kesh-cli
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
for fmt in sqlite jsonl csv; do
  build-asan/kesh-cli catalogue "$node" --depth "$depth" --format $fmt --out "$tmp/c.$fmt" --jobs 2 --quiet
done
build-asan/kesh-cli catalogue "$node" --depth "$depth" --digest --jobs 3
n=$(wc -l < "$tmp/c.jsonl")
echo "leak-free sweep of $node depth $depth: $n systems in each format"

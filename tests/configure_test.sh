#!/usr/bin/env bash
# The project configures without its tests (-DKESH_TESTS=OFF, as on a machine
# without GoogleTest): nothing outside the test block refers to the test
# program. $1 (the build directory) is not used.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cmake -S "$src" -B "$work" -DCMAKE_BUILD_TYPE=Release -DKESH_TESTS=OFF >"$work.log" 2>&1; then
  cat "$work.log"
  rm -f "$work.log"
  echo "FAIL: configuring with KESH_TESTS=OFF"
  exit 1
fi
rm -f "$work.log"
echo "configured without the tests"

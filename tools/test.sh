#!/usr/bin/env bash
# Installs what the tests need (tools/deps.sh --test, nothing when all is
# there), builds kesh twice (optimised and -O0) and runs every test in both
# builds; generated output must be the same at every optimisation level. Then
# a fuzz run of a fixed number of executions per target, the drawing-on-threads
# test under ThreadSanitizer and kesh-cli's edge cases under
# UndefinedBehaviorSanitizer, when clang is on the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
bash tools/deps.sh --test

run_build() {  # dir, build type, extra flags
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE="$2" -DCMAKE_CXX_FLAGS="$3" -DKESH_TESTS=ON >/dev/null
  cmake --build "$1" -j "$jobs"
  ctest --test-dir "$1" --output-on-failure -j "$jobs"
}

# Tests hold in any order and leave nothing behind: the whole test binary
# once as one process, shuffled (a real X server for the display tests).
run_shuffled() {  # dir
  local seed=$(( $(date +%s) % 100000 ))
  echo "kesh_tests as one process, --gtest_shuffle --gtest_random_seed=$seed"
  (cd "$1" && xvfb-run -a ./kesh_tests --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1)
}

run_build build Release ""
run_shuffled build
# Unoptimised answers are slower: the attack tests widen their time bounds.
KESH_SLOWDOWN=3 run_build build-o0 Debug "-O0"
tools/compare_builds.sh build build-o0

if [ -x tools/fuzz.sh ] && { command -v clang++-14 || command -v clang++; } >/dev/null 2>&1; then
  tools/fuzz.sh
fi
if { command -v clang++-14 || command -v clang++; } >/dev/null 2>&1; then
  tools/tsan.sh
  tools/ubsan.sh
  tools/asan_serve.sh
else
  echo "clang++ not found: the ThreadSanitizer build of the drawing test is skipped"
  echo "clang++ not found: the UndefinedBehaviorSanitizer build of kesh-cli is skipped"
  echo "clang++ not found: the server's attack scenarios under AddressSanitizer are skipped"
fi
echo "all tests passed"

#!/usr/bin/env bash
# Short libFuzzer run of the image readers: builds the fuzz targets with clang
# into build-fuzz and runs each for FUZZ_SECONDS (default 60), starting from the
# test images of tests/images (made by tools/make_test_images.py). The corpus
# grows in build-fuzz/corpus; an input that crashes is kept in
# build-fuzz/findings and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
cxx="$(command -v clang++-14 || command -v clang++ || true)"
[ -n "$cxx" ] || { echo "fuzz.sh: clang++ not found" >&2; exit 1; }

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DKESH_FUZZ=ON >/dev/null
cmake --build build-fuzz -j 2 --target fuzz_img_load_mem fuzz_bmp_file

mkdir -p build-fuzz/findings
status=0
for target in img_load_mem bmp_file; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzzing $target for ${seconds}s"
  if ! "build-fuzz/fuzz/fuzz_$target" "$corpus" tests/images/decode tests/images/refuse \
      -dict=fuzz/png.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$target-" >"build-fuzz/$target.log" 2>&1; then
    status=1
    echo "fuzz_$target found a fault; see build-fuzz/$target.log and build-fuzz/findings" >&2
    tail -n 40 "build-fuzz/$target.log" >&2
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb|cov:" "build-fuzz/$target.log" | tail -n 3
done
exit "$status"

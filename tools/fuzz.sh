#!/usr/bin/env bash
# libFuzzer run of the image readers, of code lookup and of the server's
# reading of request heads: builds the fuzz
# targets with clang into build-fuzz and runs each for FUZZ_RUNS executions
# (default 20000; 5000, FUZZ_CODE_RUNS, for code lookup, whose every new code
# generates the sectors down to it), starting from
# the corpus kept in fuzz/corpus/<target> (and the test images of
# tests/images for the readers). New inputs go to build-fuzz/corpus; copy the
# interesting ones into fuzz/corpus. An input that crashes is kept in
# build-fuzz/findings and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${FUZZ_RUNS:-20000}"
code_runs="${FUZZ_CODE_RUNS:-5000}"
cxx="$(command -v clang++-14 || command -v clang++ || true)"
[ -n "$cxx" ] || { echo "fuzz.sh: clang++ not found" >&2; exit 1; }

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DKESH_FUZZ=ON >/dev/null
cmake --build build-fuzz -j 2 --target fuzz_img_load_mem fuzz_bmp_file fuzz_code_lookup fuzz_http_head

mkdir -p build-fuzz/findings
status=0
for target in img_load_mem bmp_file code_lookup http_head; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds+=("fuzz/corpus/$target")
  opts=(-max_len=2048)
  case $target in
    code_lookup) opts=(-max_len=64 -dict=fuzz/codes.dict) ;;
    http_head) opts=(-max_len=40000 -dict=fuzz/http.dict) ;;
    *)
      seeds+=(tests/images/decode tests/images/refuse)
      opts+=(-dict=fuzz/png.dict)
      ;;
  esac
  n=$runs
  [ "$target" != code_lookup ] || n=$code_runs
  echo "fuzzing $target for $n runs"
  if ! "build-fuzz/fuzz/fuzz_$target" "$corpus" "${seeds[@]}" "${opts[@]}" -runs="$n" -seed=1 \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$target-" >"build-fuzz/$target.log" 2>&1; then
    status=1
    echo "fuzz_$target found a fault; see build-fuzz/$target.log and build-fuzz/findings" >&2
    tail -n 40 "build-fuzz/$target.log" >&2
  fi
  grep -E "stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb|cov:" \
    "build-fuzz/$target.log" | tail -n 4
done
exit "$status"

#!/usr/bin/env bash
# The drawing-on-threads test (tests/draw_threads_test.cpp) and the server's
# workers' test (tests/serve_pool_test.cpp: one area answered on several
# threads at once) under ThreadSanitizer: builds it and the stages it links with clang and
# -fsanitize=thread into build-tsan, runs it, and fails on any report.
# Then the server itself, built the same way, under a few seconds of load
# on 127.0.0.1 (connections handed between its front and its threads, kept,
# pipelined, closed by the client), and fails on any report.
set -euo pipefail
cd "$(dirname "$0")/.."
cxx="$(command -v clang++-14 || command -v clang++ || true)"
[ -n "$cxx" ] || { echo "tsan.sh: clang++ not found" >&2; exit 1; }

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
  -DKESH_TESTS=OFF -DKESH_TSAN=ON >/dev/null
cmake --build build-tsan -j 2 --target draw_threads_tsan kesh-serve
# halt_on_error: the first race ends the run with a failure.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" build-tsan/draw_threads_tsan

logs=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$logs"' EXIT
TSAN_OPTIONS="log_path=$logs/tsan ${TSAN_OPTIONS:-}" build-tsan/kesh-serve --port 0 --threads 2 --log /dev/null \
  >"$logs/out" 2>&1 &
pid=$!
/usr/bin/python3 tools/tsan_load.py "$logs/out"
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
pid=""
if compgen -G "$logs/tsan*" >/dev/null; then
  cat "$logs"/tsan*
  echo "tsan.sh: ThreadSanitizer reports from the server"
  exit 1
fi
[ "$rc" = 0 ] || { echo "tsan.sh: the server exited $rc"; exit 1; }

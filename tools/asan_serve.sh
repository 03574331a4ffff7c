#!/usr/bin/env bash
# The server under AddressSanitizer and UndefinedBehaviorSanitizer against
# hostile clients: builds kesh-cli and kesh-serve with clang into
# build-asan (the system allocator: jemalloc and ASan do not mix), runs the
# attack scenarios (tests/serve/test_attacks.py) against it, and fails on
# any report. Usage: tools/asan_serve.sh [pytest -k expression]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/sanitiser_build.sh build-asan \
  "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  kesh-cli kesh-serve -- -DKESH_JEMALLOC=OFF

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Reports go to files of their own as well as ending the process: a report
# in a server a test stops is seen even when the test passes.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=0:log_path=$logs/asan:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$logs/ubsan:${UBSAN_OPTIONS:-}"
# The sanitised server runs a few times slower: the tests' time bounds scale.
export KESH_SLOWDOWN=3
rc=0
# All but the memory cap's scenario: ASan's shadow memory alone holds more
# than its --max-memory 100, so that server is never ready.
select="not memory_cap${1:+ and ($1)}"
(cd "$logs" && KESH_CLI="$OLDPWD/build-asan/kesh-cli" /usr/bin/python3 -m pytest -q -p no:cacheprovider \
  "$OLDPWD/tests/serve/test_attacks.py" -k "$select") || rc=$?
if compgen -G "$logs/*san*" >/dev/null; then
  cat "$logs"/*san*
  echo "asan_serve.sh: sanitiser reports"
  exit 1
fi
[ "$rc" -eq 0 ] || { echo "asan_serve.sh: the attack tests failed"; exit 1; }
echo "asan_serve.sh: no reports"

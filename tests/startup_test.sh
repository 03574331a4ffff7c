#!/usr/bin/env bash
# kesh-cli starts without loading libraries: it is linked statically (unless
# the build turned that off, as sanitiser builds do), and `serve` runs the
# server program kesh-serve beside it in its own place: the same process, with
# the options kesh-cli checked. Without kesh-serve, `serve` fails on the fatal
# path. $1 is the build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
cli="$build/kesh-cli"
[ -x "$cli" ] && [ -x "$build/kesh-serve" ] || { echo "no kesh-cli or kesh-serve in $build"; exit 77; }
work=$(mktemp -d)
pid=""
cleanup() { [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

if grep -q '^KESH_STATIC_CLI:BOOL=ON' "$build/CMakeCache.txt" && ! grep -q '^CMAKE_CXX_FLAGS:.*-fsanitize' "$build/CMakeCache.txt"; then
  ! readelf -l "$cli" | grep -q 'program interpreter' || fail "kesh-cli is linked dynamically"
fi

# --version alone is answered before the parser is built, as the parser answers it.
[ "$("$cli" --version)" = "$("$cli" --version ignored)" ] || fail "--version: '$("$cli" --version)'"

# The server in kesh-cli's place: its process is kesh-serve, and it serves.
"$cli" serve --port 0 --threads 1 --log /dev/null >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 100); do grep -q 'serving on' "$work/out" && break; sleep 0.1; done
url=$(sed -n 's/.*serving on \(http:[^ ]*[^/ ]\).*/\1/p' "$work/out")
[ -n "$url" ] || fail "kesh-cli serve did not start: $(cat "$work/out")"
[ "$(readlink "/proc/$pid/exe")" = "$build/kesh-serve" ] || fail "the server is $(readlink "/proc/$pid/exe")"
python3 -c "import urllib.request,sys; urllib.request.urlopen(sys.argv[1] + '/api/v1/system/2Abcqc3BOx42').read()" "$url" ||
  fail "no answer from $url"
kill -TERM "$pid"
rc=0; wait "$pid" || rc=$?
pid=""
[ "$rc" -eq 0 ] || fail "the server ended with $rc on SIGTERM"

# Options are checked by kesh-cli, in its words.
rc=0; "$cli" serve --port 70000 >/dev/null 2>"$work/err" || rc=$?
[ "$rc" -eq 2 ] && grep -q "run 'kesh-cli serve --help'" "$work/err" || fail "serve --port 70000: exit $rc: $(cat "$work/err")"

# kesh-cli alone, without kesh-serve beside it.
mkdir "$work/alone" && cp "$cli" "$work/alone/"
rc=0; (cd "$work" && "$work/alone/kesh-cli" serve --port 0 >/dev/null 2>"$work/err") || rc=$?
[ "$rc" -eq 4 ] && grep -q "cannot run $work/alone/kesh-serve" "$work/err" || fail "serve without kesh-serve: exit $rc: $(cat "$work/err")"
echo "startup: kesh-cli loads no library; serve runs kesh-serve in its place"

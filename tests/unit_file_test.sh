#!/usr/bin/env bash
# deploy/kesh-serve.service: systemd reads it without a complaint, and the
# command line it starts is one kesh-cli serve accepts (started for real on a
# free port of 127.0.0.1, then stopped with SIGTERM as systemd stops it).
# $1 is the build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
unit="$src/deploy/kesh-serve.service"
command -v systemd-analyze >/dev/null || { echo "no systemd-analyze (package systemd)"; exit 77; }
[ -x "$build/kesh-cli" ] || { echo "no $build/kesh-cli"; exit 77; }
work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The unit as installed names /usr/bin/kesh-cli; here the build's program
# stands in (the installed package is checked by package_test.sh, with its
# manual page).
exec_line=$(sed -n 's/^ExecStart=//p' "$unit")
[ "$(echo "$exec_line" | wc -l)" -eq 1 ] || fail "not one ExecStart line"
case "$exec_line" in /usr/bin/kesh-cli\ serve\ *) ;; *) fail "ExecStart: $exec_line" ;; esac
sed "s|/usr/bin/kesh-cli|$build/kesh-cli|" "$unit" >"$work/kesh-serve.service"
systemd-analyze verify --man=no "$work/kesh-serve.service" >"$work/verify.txt" 2>&1 ||
  { cat "$work/verify.txt"; fail "systemd-analyze verify"; }
[ ! -s "$work/verify.txt" ] || { cat "$work/verify.txt"; fail "systemd-analyze has remarks"; }
grep -qx 'DynamicUser=yes' "$unit" && grep -qx 'ProtectSystem=strict' "$unit" &&
  grep -qx 'NoNewPrivileges=yes' "$unit" || fail "the sandboxing settings are missing"

# Its arguments, on a free port, start the server; SIGTERM ends it with 0.
read -r -a args <<<"${exec_line#/usr/bin/kesh-cli }"
args=("${args[@]/#8080/0}")
"$build/kesh-cli" "${args[@]}" --threads 1 >"$work/out.txt" 2>&1 &
pid=$!
for _ in $(seq 100); do
  grep -q "serving on http://127.0.0.1:" "$work/out.txt" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "serving on http://127.0.0.1:" "$work/out.txt" || { cat "$work/out.txt"; fail "the server did not start"; }
kill -TERM "$pid"
rc=0; wait "$pid" || rc=$?
pid=""
[ "$rc" -eq 0 ] || fail "kesh-cli serve ended with $rc on SIGTERM"
echo "unit file: ok"

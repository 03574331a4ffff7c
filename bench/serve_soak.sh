#!/usr/bin/env bash
# The server's soak: wrk over mixed endpoints (system, objects, bodies, near
# 3 ly, lookup, report, sector) of 5,000 systems for SECONDS (default 120),
# 2 workers with --max-memory 300, on 127.0.0.1. Prints wrk's counts and
# latencies, the largest resident size (sampled each second) and how the
# server ended on SIGTERM. Usage: serve_soak.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$(cd "${1:?usage: serve_soak.sh BUILD_DIR [SECONDS]}" && pwd)
secs=${2:-120}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

"$build/kesh-cli" serve --port 0 --threads 2 --max-memory 300 --log /dev/null >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 50); do grep -q http "$work/out" 2>/dev/null && break; sleep 0.1; done
base=$(grep -o 'http://[0-9.:]*' "$work/out")
/usr/bin/python3 "$here/serve_codes.py" "$base" 5000 >"$work/codes"

KESH_KIND=mixed KESH_CODES="$work/codes" wrk -t2 -c8 -d"$secs"s --timeout 10s -s "$here/serve_load.lua" "$base" \
  | tail -2 >"$work/wrk" &
load=$!
top=0
while kill -0 "$load" 2>/dev/null; do
  now=$(( $(awk '/VmRSS/ {print $2}' "/proc/$pid/status") / 1024 ))
  [ "$now" -gt "$top" ] && top=$now
  sleep 1
done
wait "$load"
cat "$work/wrk"
echo "largest resident size: $top MB"
kill -0 "$pid" && echo "server alive after the load"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
echo "server exit status on SIGTERM: $status"

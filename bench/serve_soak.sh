#!/usr/bin/env bash
# The server's soak: wrk over mixed endpoints (system, objects, bodies, near
# 3 ly, lookup, report, sector) of 5,000 systems for SECONDS (default 120),
# 2 workers with --max-memory 300, on 127.0.0.1. Prints wrk's counts and
# latencies, the largest resident size (sampled 5 times a second) and how the
# server ended on SIGTERM. Usage: serve_soak.sh BUILD_DIR [SECONDS]
set -euo pipefail
secs_default=120
. "$(dirname "$0")/serve_lib.sh"

start 2 --max-memory 300
/usr/bin/python3 "$here/serve_codes.py" "$base" 5000 >"$work/codes"

KESH_KIND=mixed KESH_CODES="$work/codes" wrk -t2 -c8 -d"$secs"s --timeout 10s -s "$here/serve_load.lua" "$base" \
  | tail -2 >"$work/wrk" &
load=$!
top=$(rss_max "$load")
wait "$load"
cat "$work/wrk"
echo "largest resident size: $top MB"
kill -0 "$pid" && echo "server alive after the load"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
echo "server exit status on SIGTERM: $status"

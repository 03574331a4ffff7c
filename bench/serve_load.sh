#!/usr/bin/env bash
# Load benchmark of kesh-cli serve with wrk, on 127.0.0.1 only, each run
# bounded in time. Usage: bench/serve_load.sh BUILD_DIR [SECONDS]
# Scenarios: systems already made (cached answers) on 1 and 2 workers;
# systems never made before (a fresh server, distinct codes), also with the
# server pinned to as many cores as it has workers (taskset; wrk on core 0
# beside it) and its CPU time per request; tiles at every zoom; the resident
# memory under --max-memory 300 after the distinct codes.
set -euo pipefail
secs_default=10
. "$(dirname "$0")/serve_lib.sh"
load() {  # kind codes connections seconds
  KESH_KIND=$1 KESH_CODES=$2 wrk -t2 -c"$3" -d"$4"s -s "$here/serve_load.lua" "$base" | tail -2
}

start 2
/usr/bin/python3 "$here/serve_codes.py" "$base" 3000 >"$work/codes"
/usr/bin/python3 "$here/serve_codes.py" "$base" 100000 >"$work/many"
stop
echo "codes: $(wc -l <"$work/codes") for the cached runs, $(wc -l <"$work/many") distinct for the fresh ones"

for threads in 1 2; do
  start "$threads"
  load system "$work/codes" 4 2 >/dev/null  # every answer made once
  echo "== system, answers already made, $threads worker(s), 4 connections, ${secs} s"
  load system "$work/codes" 4 "$secs"
  stop
done

for threads in 1 2; do
  start "$threads" --max-memory 300
  echo "== system, never made before, $threads worker(s), 4 connections, ${secs} s"
  load system "$work/many" 4 "$secs"
  stop
done

# Scaling: the server on as many cores as workers (1: core 1; 2: cores 0
# and 1), one wrk thread on core 0. The server's CPU time per request shows
# whether the second worker costs anything (a lock or a queue would add to it).
if command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ]; then
  for threads in 1 2; do
    cores=$([ "$threads" = 1 ] && echo 1 || echo 0,1)
    pin="taskset -c $cores" start "$threads" --max-memory 300
    echo "== system, never made before, $threads worker(s) on core(s) $cores, wrk -t1 on core 0, 8 connections, ${secs} s"
    before=$(cpu_ticks)
    KESH_KIND=system KESH_CODES="$work/many" taskset -c 0 wrk -t1 -c8 -d"$secs"s -s "$here/serve_load.lua" "$base" \
      | tail -2 | tee "$work/pinned"
    cpu_per_request "$work/pinned" "$before"
    stop
  done
fi

start 2
sleep 3  # the tiles of zoom 0 to 3 drawn at start are done
echo "== tiles, zoom 0 to 14, 2 workers, 4 connections, ${secs} s"
load tiles "$work/codes" 4 "$secs"
stop

start 2 --max-memory 300
echo "== the $(wc -l <"$work/many") distinct systems once each, 2 workers, --max-memory 300"
( cd "$work" && sed 's|^|/api/v1/system/|' many >paths )
/usr/bin/python3 - "$base" "$work/paths" <<'PY' &
import concurrent.futures, sys, urllib.request, urllib.error
base, paths = sys.argv[1], open(sys.argv[2]).read().split()
def get(p):
    try:
        with urllib.request.urlopen(base + p, timeout=60) as r:
            return r.status
    except urllib.error.HTTPError as e:
        return e.code
with concurrent.futures.ThreadPoolExecutor(4) as pool:
    codes = list(pool.map(get, paths, chunksize=64))
print("answers: %d, of them not 200: %d" % (len(codes), sum(c != 200 for c in codes)))
PY
walker=$!
echo "largest resident size: $(rss_max "$walker") MB; after: $(rss_mb) MB"
wait "$walker"
stop

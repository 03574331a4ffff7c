#!/usr/bin/env bash
# Load benchmark of one area: never-made systems below one node (2Abcq by
# default, one "place" of the server) in random order, on 1 and 2 workers,
# wrk on the same two cores; requests/s and the server's CPU time a
# request (/proc/PID/stat), and from /metrics how busy the workers were.
# Every code of the run is asked for once: each
# run starts a fresh server, each wrk thread takes its own share of the
# codes (KESH_SPLIT), and a run that asks for more than there are is
# reported, not counted. On 127.0.0.1 only, each run bounded in time.
# Usage: bench/serve_place.sh BUILD_DIR [SECONDS] [NODE] [RUNS]
set -euo pipefail
secs_default=10
node=${3:-2Abcq}
runs=${4:-1}
. "$(dirname "$0")/serve_lib.sh"

# Every system down to four levels below the node (kesh-cli catalogue;
# 235,264 below 2Abcq), in a random order (fixed seed).
"$build/kesh-cli" catalogue "$node" --depth 4 --format jsonl --out "$work/region.jsonl" --quiet
/usr/bin/python3 - "$work/region.jsonl" >"$work/codes" <<'PY'
import json, random, sys
codes = [json.loads(line)["name"] for line in open(sys.argv[1])]
random.Random(7).shuffle(codes)
print("\n".join(codes))
PY
total=$(wc -l <"$work/codes")
echo "codes: $total distinct below $node, $((total / 2)) for each wrk thread"
for run in $(seq "$runs"); do
  for threads in 1 2; do
    start "$threads" --max-memory 300
    ready  # the start-up tiles drawn: the run measures the systems alone
    echo "== one area ($node), never made, $threads worker(s), wrk -t2 -c4, ${secs} s"
    before=$(cpu_ticks)
    busy=$(metric kesh_worker_busy_seconds_total)
    KESH_KIND=system KESH_CODES="$work/codes" KESH_SPLIT=2 wrk -t2 -c4 -d"$secs"s -s "$here/serve_load.lua" "$base" \
      | tail -2 | tee "$work/run"
    cpu_per_request "$work/run" "$before"
    requests=$(awk '/^requests/ {print $2 + 0}' "$work/run")
    # How much of the workers the run used.
    awk -v b0="$busy" -v b1="$(metric kesh_worker_busy_seconds_total)" -v w="$threads" -v s="$secs" \
      'BEGIN {printf "workers busy %.0f%% of the run\n", (b1 - b0) / w / s * 100}'
    # Each thread's share ran out only if the run made more than all the codes.
    [ "$requests" -lt "$total" ] || echo "codes ran out: some answers came from the cache; use fewer SECONDS"
    stop
  done
done

#!/usr/bin/env bash
# Load benchmark of one area: never-made systems below one node (2Abcqc by
# default, one "place" of the server) in random order, on 1 and 2 workers,
# wrk on the same two cores; requests/s and the server's CPU time a
# request (/proc/PID/stat). On 127.0.0.1 only, each run bounded in time.
# Usage: bench/serve_place.sh BUILD_DIR [SECONDS] [NODE]
set -euo pipefail
secs_default=10
node=${3:-2Abcqc}
. "$(dirname "$0")/serve_lib.sh"

# Every system of the region (kesh-cli catalogue), 28,000 of them in a random order (fixed seed).
"$build/kesh-cli" catalogue "$node" --depth 4 --format jsonl --out "$work/region.jsonl" --quiet
/usr/bin/python3 - "$work/region.jsonl" >"$work/codes" <<'PY'
import json, random, sys
codes = [json.loads(line)["name"] for line in open(sys.argv[1])]
random.Random(7).shuffle(codes)
print("\n".join(codes[:28000]))
PY
echo "codes: $(wc -l <"$work/codes") distinct below $node"
for threads in 1 2; do
  start "$threads" --max-memory 300
  echo "== one area ($node), never made, $threads worker(s), wrk -t2 -c4, ${secs} s"
  before=$(cpu_ticks)
  KESH_KIND=system KESH_CODES="$work/codes" wrk -t2 -c4 -d"$secs"s -s "$here/serve_load.lua" "$base" \
    | tail -2 | tee "$work/run"
  cpu_per_request "$work/run" "$before"
  stop
done

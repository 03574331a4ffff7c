#!/usr/bin/env bash
# Load benchmark of kesh-cli serve with wrk, on 127.0.0.1 only, each run
# bounded in time. Usage: bench/serve_load.sh BUILD_DIR [SECONDS]
# Scenarios: systems already made (cached answers) on 1 and 2 workers;
# systems never made before (a fresh server, distinct codes); tiles at every
# zoom; the resident memory under --max-memory 300 after the distinct codes.
set -euo pipefail
build=$(cd "${1:?usage: serve_load.sh BUILD_DIR [SECONDS]}" && pwd)
secs=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

start() {  # threads [more options]: a server on a free port; sets pid and base
  local threads=$1; shift
  "$build/kesh-cli" serve --port 0 --threads "$threads" --log /dev/null "$@" >"$work/out" 2>&1 &
  pid=$!
  for _ in $(seq 50); do grep -q http "$work/out" 2>/dev/null && break; sleep 0.1; done
  base=$(grep -o 'http://[0-9.:]*' "$work/out")
}
stop() { kill -TERM "$pid"; wait "$pid" || true; pid=""; }
rss_mb() { echo $(( $(awk '/VmRSS/ {print $2}' "/proc/$pid/status") / 1024 )); }
load() {  # kind codes connections seconds
  KESH_KIND=$1 KESH_CODES=$2 wrk -t2 -c"$3" -d"$4"s -s "$here/serve_load.lua" "$base" | tail -2
}

start 2
/usr/bin/python3 "$here/serve_codes.py" "$base" 3000 >"$work/codes"
/usr/bin/python3 "$here/serve_codes.py" "$base" 20000 >"$work/many" 2>/dev/null || true
stop
echo "codes: $(wc -l <"$work/codes") for the cached runs, $(wc -l <"$work/many") distinct for the fresh ones"

for threads in 1 2; do
  start "$threads"
  load system "$work/codes" 8 2 >/dev/null  # every answer made once
  echo "== system, answers already made, $threads worker(s), 8 connections, ${secs} s"
  load system "$work/codes" 8 "$secs"
  stop
done

start 2 --max-memory 300
echo "== system, never made before, 2 workers, 4 connections, ${secs} s"
load system "$work/many" 4 "$secs"
echo "resident: $(rss_mb) MB (cap 300)"
echo "== tiles, zoom 0 to 14, 2 workers, 4 connections, ${secs} s"
load tiles "$work/codes" 4 "$secs"
echo "resident: $(rss_mb) MB (cap 300)"
stop

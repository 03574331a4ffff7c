# Sourced by the server's load scripts after `set -euo pipefail`, with the
# script's arguments and its default run length in $secs_default: reads
# BUILD_DIR [SECONDS] into $build and $secs, makes a work directory, and
# gives start, ready, stop, metric, cpu_ticks, cpu_per_request, rss_mb and rss_max. The server started last is killed on exit.
build=$(cd "${1:?usage: $(basename "$0") BUILD_DIR [SECONDS]}" && pwd)
secs=${2:-$secs_default}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

start() {  # threads [more options]: a server on a free port; sets pid and base
  local threads=$1; shift
  rm -f "$work/out"  # the last server's URL must not be read for this one's
  ${pin:-} "$build/kesh-cli" serve --port 0 --threads "$threads" --log /dev/null "$@" >"$work/out" 2>&1 &
  pid=$!
  for _ in $(seq 50); do grep -q http "$work/out" 2>/dev/null && break; sleep 0.1; done
  base=$(grep -o 'http://[0-9.:]*' "$work/out")
}
ready() {  # waits (at most 60 s) until the server's start-up tiles are drawn (/readyz 200)
  for _ in $(seq 600); do
    [ "$(curl -s -o /dev/null -w '%{http_code}' "$base/readyz")" = 200 ] && return
    sleep 0.1
  done
  echo "not ready after 60 s" >&2; return 1
}
stop() { kill -TERM "$pid"; wait "$pid" || true; pid=""; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
cpu_per_request() {  # wrk's output file, cpu_ticks at its start: the server's CPU time a request
  local requests ticks
  requests=$(awk '/^requests/ {print $2 + 0}' "$1")
  ticks=$(( $(cpu_ticks) - $2 ))
  echo "server CPU $(awk -v t="$ticks" -v n="$requests" -v hz="$(getconf CLK_TCK)" \
    'BEGIN {printf "%.0f us", t / hz * 1e6 / n}') a request"
}
metric() { curl -s "$base/metrics" | awk -v n="$1" '$1 == n {print $2}'; }  # a sample without labels
rss_mb() { echo $(( $(awk '/VmRSS/ {print $2}' "/proc/$pid/status") / 1024 )); }
rss_max() {  # the largest resident size seen while the job in $1 runs, MB
  local top=0 now
  while kill -0 "$1" 2>/dev/null; do
    now=$(rss_mb); [ "$now" -gt "$top" ] && top=$now
    sleep 0.2
  done
  echo "$top"
}

#!/usr/bin/env bash
# Peak resident memory of kesh-cli catalogue on regions of growing size
# (SQLite output, bodies kept), to show that memory does not grow with the
# region. Run once by hand (minutes): tools/catalogue_memory.sh [BUILD_DIR] [JOBS]
set -euo pipefail
build="${1:-build}"
jobs="${2:-2}"
cli="$(cd "$build" && pwd)/kesh-cli"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
printf "%-10s %5s %9s %8s %8s\n" node depth systems seconds peak_MB
# The default code's level-12 node, then larger regions around it.
for region in "2Abcqc3BO 0" "2Abcqc3 1" "2Abcqc 2" "2Abcqc 3" "2AbcqBW 4"; do
  set -- $region
  out="$tmp/r.db"
  rm -f "$out"
  /usr/bin/time -f "%M %e" -o "$tmp/time" "$cli" catalogue "$1" --depth "$2" --out "$out" \
    --jobs "$jobs" --quiet
  read -r kb secs < "$tmp/time"
  n=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select value from meta where key=\"count\"").fetchone()[0])' "$out")
  printf "%-10s %5s %9s %8s %8.1f\n" "$1" "$2" "$n" "$secs" "$(echo "$kb / 1024" | bc -l)"
done

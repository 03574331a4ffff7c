#!/usr/bin/env bash
# kesh-cli objects from the command line: the time must be a finite number
# (usage error 2 otherwise), an unknown code is status 1, and huge times
# finish at once: far ones answered, those past every body's period count a
# bad value (2).
set -uo pipefail
source "$(dirname "$0")/cli_lib.sh"

for t in nan inf -inf 1e999 5s "" abc; do
  expect_status 2 objects 2Abcqc3BOx42 --time "$t" --json
done
expect_status 1 objects 2Abcqc3BOx9999 --json
expect_status 0 objects 2Abcqc3BOx42 --time 1e20 --json
expect_status 2 objects 2Abcqc3BOx42 --time 1e300 --json
expect_status 2 objects 2Abcqc3BOx42 --time -1.7e308
expect_status 0 objects 2Abcqc3BOx42 --time 0

out=$("$cli" objects 2Abcqc3BOx42 --json --time 0)
python3 -c 'import json,sys; d=json.loads(sys.argv[1]); assert len(d)==14 and d[0]["parent"]==-1' "$out" \
  || fail "objects --json does not parse as 14 objects"

[ "$fails" -eq 0 ] && echo "objects command: all passed"
exit "$fails"

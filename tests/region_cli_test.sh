#!/usr/bin/env bash
# kesh-cli near, route and sector --children from the command line: bad
# radius, jump, filter, node and code; the JSON shapes.
set -uo pipefail
source "$(dirname "$0")/cli_lib.sh"

for r in 0 -1 nan inf -inf 1e999 1000.001 5ly "" abc; do
  expect_status 2 near 2Abcqc3BOx42 --radius "$r"
done
expect_status 0 near 2Abcqc3BOx42 --radius 1e-6
expect_status 2 near 2Abcqc3BOx42 --type Terra
expect_status 2 near 2Abcqc3BOx42 --star G10
expect_status 2 near 2Abcqc3BOx42 --limit 0
expect_status 1 near 2Abcqc3BOx9999
expect_status 1 near nonsense
for j in 0 -2 nan inf 100.5 "" x; do
  expect_status 2 route 2Abcqc3BOx42 2AbcqYdBux39 --jump "$j"
done
expect_status 2 route 2Abcqc3BOx42 2AbcqYdBux39
expect_status 1 route 2Abcqc3BOx42 2AbcqYdBux9999 --jump 3
expect_status 1 route 2Abcqc3BOx42 2AbcqYdBux39 --jump 0.3
expect_status 1 route 2Abcqc3BOx42 2AbcqYdBux39 --jump 1.2 --max-looked 100
expect_status 1 sector 2Abcqc3BOx --children
expect_status 1 sector ZZZZZZZZZ --children
expect_status 0 sector 2Abcqc3BO --children

msg=$("$cli" near 2Abcqc3BOx42 --radius 0 2>&1 >/dev/null)
case "$msg" in *"--radius needs a finite number of light years in (0, 1000]"*) ;;
  *) fail "no clear message for a bad radius: $msg" ;; esac

out=$("$cli" near 2Abcqc3BOx42 --radius 6 --habitable --json)
python3 - "$out" <<'PY' || fail "near --json has not the documented shape"
import json, sys
d = json.loads(sys.argv[1])
assert list(d) == ["code", "radius", "pos", "systems"] and d["radius"] == 6, d.keys()
assert d["systems"], "no systems"
for s in d["systems"]:
    assert list(s) == ["code", "distance", "pos", "stars", "primary", "worlds"] and s["worlds"], s
PY
out=$("$cli" near 2Abcqc3BOx42 --radius 2.5 --json)
python3 - "$out" <<'PY' || fail "near --json without a filter has worlds or is unordered"
import json, sys
d = json.loads(sys.argv[1])
assert d["radius"] == 2.5
keys = [(s["distance"], s["code"].encode()) for s in d["systems"]]
assert keys == sorted(keys) and all("worlds" not in s for s in d["systems"])
PY
out=$("$cli" route 2Abcqc3BOx42 2AbcqYdBux39 --jump 3 --json)
python3 - "$out" <<'PY' || fail "route --json has not the documented shape"
import json, sys
d = json.loads(sys.argv[1])
assert list(d) == ["from", "to", "jump", "stops"] and d["jump"] == 3
st = d["stops"]
assert st[0]["code"] == d["from"] and st[0]["jump"] == 0 and st[-1]["code"] == d["to"]
assert all(list(s) == ["code", "jump", "total"] and s["jump"] <= 3 for s in st)
PY
out=$("$cli" sector 2Abcqc3 --children --json)
python3 - "$out" <<'PY' || fail "sector --children --json"
import json, sys
d = json.loads(sys.argv[1])
assert [c["octant"] for c in d["children"]] == list(range(8))
assert all(c["lv"] == 12 and c["syscnt"] >= c["inhcnt"] for c in d["children"])
PY

[ "$fails" -eq 0 ] && echo "region commands: all passed"
exit "$fails"

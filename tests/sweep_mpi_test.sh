#!/usr/bin/env bash
# kesh-sweep on 3 MPI ranks: the region digest equals kesh-cli catalogue
# --digest; a rank that dies part-way ends the run with status 5 and no
# manifest; the rerun redoes only what is missing or damaged and ends with
# the same digest. Skipped (77) without mpirun or without kesh-sweep.
set -uo pipefail
build="$(cd "${1:?usage: sweep_mpi_test.sh BUILD_DIR}" && pwd)"
sweep="$build/kesh-sweep"
cli="$build/kesh-cli"
command -v mpirun >/dev/null || { echo "SKIP: no mpirun"; exit 77; }
[ -x "$sweep" ] || { echo "SKIP: kesh-sweep not built (no MPI found)"; exit 77; }
# CI runs as root, in a sandbox without ssh or network: one node, shared memory.
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_btl=self,vader OMPI_MCA_rmaps_base_oversubscribe=1
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
run() { timeout 60 mpirun --oversubscribe -n 3 "$sweep" "$@"; }

node=2Abcqc3 depth=1 level=12
want=$("$cli" catalogue $node --depth $depth --digest --jobs 1) || fail "kesh-cli catalogue --digest"
manifest_digest() { python3 -c 'import json,sys; m=json.load(open(sys.argv[1])); print(m["digest"] if m.get("complete") else "")' "$1/manifest.json"; }

# A whole run into SQLite shards, merged into one catalogue.
got=$(run $node --depth $depth --unit-level $level --out "$tmp/a" --quiet)
rc=$?
[ $rc -eq 0 ] || fail "sweep exit $rc"
[ "$got" = "$want" ] || fail "sweep digest '$got', catalogue '$want'"
[ "$(manifest_digest "$tmp/a")" = "$want" ] || fail "manifest digest differs"
"$cli" merge "$tmp/a" --out "$tmp/merged.db" || fail "kesh-cli merge"
python3 - "$tmp/a/manifest.json" "$tmp/merged.db" "$want" <<'PY' || fail "merged catalogue differs"
import json, sqlite3, sys
m = json.load(open(sys.argv[1])); db = sqlite3.connect(sys.argv[2])
meta = dict(db.execute("select key, value from meta"))
assert meta["digest"] == sys.argv[3] and int(meta["count"]) == m["count"], meta
n, distinct = db.execute("select count(*), count(distinct code) from systems").fetchone()
assert n == distinct == m["count"] and len(m["units"]) > 8, (n, distinct, m["count"])
PY

# The last rank dies after its first unit (or at its end): status 5, no manifest.
run $node --depth $depth --unit-level $level --format jsonl --out "$tmp/b" --quiet --die-after 1 \
  >/dev/null 2>"$tmp/err"
rc=$?
[ $rc -eq 5 ] || fail "a dead rank: exit $rc, want 5"
[ ! -e "$tmp/b/manifest.json" ] || fail "a manifest after a dead rank"
# Damage one finished shard: the rerun must redo it.
shard=$(ls "$tmp/b"/*.jsonl | head -1)
[ -n "$shard" ] && printf 'x' >>"$shard"
got=$(run $node --depth $depth --unit-level $level --format jsonl --out "$tmp/b" 2>"$tmp/err")
rc=$?
[ $rc -eq 0 ] || fail "rerun exit $rc: $(cat "$tmp/err")"
[ "$got" = "$want" ] || fail "rerun digest '$got', want '$want'"
[ "$(manifest_digest "$tmp/b")" = "$want" ] || fail "rerun manifest digest differs"
grep -Eq "[1-9][0-9]* units already complete" "$tmp/err" || fail "rerun kept no unit: $(cat "$tmp/err")"
# The shards hold the region's systems once each, as the manifest counts them.
python3 - "$tmp/b" <<'PY' || fail "manifest units and shards disagree"
import json, sys, os
d = sys.argv[1]; m = json.load(open(os.path.join(d, "manifest.json")))
codes = []
for u in m["units"]:
    lines = open(os.path.join(d, u["shard"])).read().splitlines()
    assert len(lines) == u["count"], u
    codes += [json.loads(l)["name"] for l in lines]
assert len(codes) == m["count"] == len(set(codes)), (len(codes), m["count"])
PY

[ $fails -eq 0 ] && echo "sweep: all checks passed"
exit $((fails > 0))

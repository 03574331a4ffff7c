#!/usr/bin/env bash
# kesh-cli merge believes nothing it can check: each forgery of a finished
# sweep (a unit dropped, an empty unit list, a count or digest changed, a
# shard with extra rows and its checksum fixed to match, a unit name that
# leaves DIR, values it would copy out of range or of the wrong kind, a FIFO
# or a link in place of its files, an output inside DIR) exits non-zero with
# the reason and writes nothing; kesh-sweep refuses a folder holding files
# it did not make and never follows a link or waits on a FIFO there. Skipped (77)
# without mpirun or kesh-sweep.
set -uo pipefail
build="$(cd "${1:?usage: merge_checks_test.sh BUILD_DIR}" && pwd)"
sweep="$build/kesh-sweep"
cli="$build/kesh-cli"
command -v mpirun >/dev/null || { echo "SKIP: no mpirun"; exit 77; }
[ -x "$sweep" ] || { echo "SKIP: kesh-sweep not built (no MPI found)"; exit 77; }
export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_btl=self,vader OMPI_MCA_rmaps_base_oversubscribe=1
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

sweep_into() {  # folder: a small sweep, its status
  timeout 120 mpirun --oversubscribe -n 2 "$sweep" 2Abcqc3 --depth 1 --unit-level 12 --out "$1" --quiet \
    >/dev/null 2>"$tmp/err"
}
# A folder that is not a sweep's is refused and left as it was: files of
# another's (a manifest and a shard by kesh's names included), and a link
# named like a shard, which is never followed out of the folder.
mkdir -p "$tmp/theirs" "$tmp/linked" "$tmp/outside"
echo '{"mine": 1}' >"$tmp/theirs/manifest.json"
echo mine >"$tmp/theirs/2Abcqc3B0.sqlite"
echo outside >"$tmp/outside/file"
ln -s "$tmp/outside/file" "$tmp/linked/2Abcqc3B0.sqlite"
for d in theirs linked; do
  before=$(cd "$tmp" && find "$d" outside -printf '%p %y %s\n' | sort | sha256sum)
  sweep_into "$tmp/$d"
  rc=$?
  [ $rc -eq 3 ] || fail "sweep into $d: exit $rc, want 3"
  grep -q "did not make" "$tmp/err" || fail "sweep into $d: no reason: $(cat "$tmp/err")"
  [ "$(cd "$tmp" && find "$d" outside -printf '%p %y %s\n' | sort | sha256sum)" = "$before" ] \
    || fail "sweep into $d changed a file"
done
[ "$(cat "$tmp/outside/file")" = outside ] || fail "the file outside was written"

# A folder of its own: a stale temporary goes; a link, a FIFO or a stranger
# put in later is refused, never followed, written into or waited on.
mkdir -p "$tmp/s"
( exit 0 ) & dead=$!; wait $dead
stale=".2Abcqc3B0.sqlite.kesh-tmp-$dead-1-0"
echo old >"$tmp/s/$stale"
sweep_into "$tmp/s" || fail "sweep exit $?: $(cat "$tmp/err")"
[ -f "$tmp/s/.kesh-sweep" ] || fail "the folder was not marked"
[ ! -e "$tmp/s/$stale" ] || fail "a stale temporary stayed"
cp -r "$tmp/s" "$tmp/s2"
unit=$(ls "$tmp/s2"/*.sqlite | sed -n 2p)
rm "$unit" && ln -s "$tmp/outside/file" "$unit"
sweep_into "$tmp/s2"
[ $? -eq 3 ] && grep -q "not a regular file" "$tmp/err" || fail "a link in a sweep's folder: $(cat "$tmp/err")"
[ "$(cat "$tmp/outside/file")" = outside ] || fail "the link was followed"
rm "$unit" && mkfifo "$unit"
sweep_into "$tmp/s2"
[ $? -eq 3 ] || fail "a FIFO in a sweep's folder was not refused"
rm "$unit" && echo mine >"$tmp/s2/notes.txt"
sweep_into "$tmp/s2"
[ $? -eq 3 ] && [ -e "$tmp/s2/notes.txt" ] || fail "a stranger in a sweep's folder was not refused"
"$cli" merge "$tmp/s" --out "$tmp/good.db" || fail "merge of an intact sweep"

# Each forgery on a fresh copy: merge exits 1 with a reason and writes no file.
forge() {  # name, python code run with d = the copy's path
  local name="$1" code="$2" d="$tmp/f-$1"
  rm -rf "$d" && cp -r "$tmp/s" "$d"
  python3 - "$d" <<PY || { fail "$name: forging failed"; return; }
import hashlib, json, os, sqlite3, sys
d = sys.argv[1]
mp = os.path.join(d, "manifest.json")
m = json.load(open(mp))
def save(): open(mp, "w").write(json.dumps(m, indent=1) + "\n")
$code
PY
  timeout 60 "$cli" merge "$d" --out "$tmp/out-$name.db" 2>"$tmp/err"
  local rc=$?
  [ $rc -eq 1 ] || fail "$name: merge exit $rc, want 1"
  [ -s "$tmp/err" ] || fail "$name: no reason given"
  [ ! -e "$tmp/out-$name.db" ] || fail "$name: a catalogue was written"
  echo "$name: $(head -c 200 "$tmp/err")"
}
forge dropped 'del m["units"][3]; save()'
forge empty 'm["units"] = []; m["count"] = 0; save()'
forge count 'm["units"][1]["count"] += 1; m["count"] += 1; save()'
forge digest 'm["digest"] = "0" * 64; save()'
forge unit_digest 'm["units"][2]["digest"] = "f" * 64; save()'
forge level 'm["unit_level"] = 11; save()'
forge escape 'm["units"][1]["node"] = "../evil/2Abcqc4"; m["units"][1]["shard"] = "../evil/2Abcqc4.sqlite"; save()'
# Values merge would copy into the catalogue's meta rows, each checked.
forge galaxy 'm["galaxy"] = 5000; save()'
forge seed 'm["universe_seed"] = 5 + 2**40; save()'
forge seed_real 'm["universe_seed"] = 5.7; save()'
forge version 'm["kesh_version"] = "0.1.0\x27); drop table meta; --"; save()'
forge version_long 'm["kesh_version"] = "9" * 100000; save()'
forge level_wrap 'm["unit_level"] = 12 + 2**32; save()'
forge count_real 'm["units"][1]["count"] += 0.25; m["count"] += 0.25; save()'
forge top_text 'm["units"][0]["top"] = 1; save()'
# Special files in place of the sweep's own: refused, never waited on.
forge fifo_lines '
u = m["units"][1]
lp = os.path.join(d, u["shard"][:-len(".sqlite")] + ".lines")
os.remove(lp); os.mkfifo(lp)'
forge fifo_manifest 'os.remove(mp); os.mkfifo(mp)'
forge link_shard '
u = m["units"][1]
sp = os.path.join(d, u["shard"])
os.rename(sp, sp + ".real"); os.symlink(os.path.basename(sp) + ".real", sp)'
# Extra rows in a shard, the checksum in its lines file made to match.
forge extra_rows '
u = next(u for u in m["units"] if u["count"] > 0 and not u["top"])
shard = os.path.join(d, u["shard"])
db = sqlite3.connect(shard)
row = db.execute("select * from systems limit 1").fetchone()
code = row[1] + "x9999"
db.execute("insert into systems values (" + ",".join("?" * len(row)) + ")", (code, row[1], 9999) + tuple(row[3:]))
db.execute("update systems set nstars = 0, pmcnt = 0 where code = ?", (code,))
db.commit(); db.close()
lp = shard[:-len(".sqlite")] + ".lines"
lines = open(lp).read().splitlines()
lines[1] = "shard " + hashlib.sha256(open(shard, "rb").read()).hexdigest()
open(lp, "w").write("\n".join(lines) + "\n")'

# An output inside DIR (one of its own shards) is refused, the shard kept.
shard=$(ls "$tmp/s"/*.sqlite | head -1)
sum=$(sha256sum "$shard")
"$cli" merge "$tmp/s" --out "$shard" --force 2>"$tmp/err"
rc=$?
[ $rc -eq 3 ] || fail "merge onto its own shard: exit $rc, want 3"
[ "$(sha256sum "$shard")" = "$sum" ] || fail "merge changed its own shard"
ln -s "$tmp/s" "$tmp/s-link"
"$cli" merge "$tmp/s" --out "$tmp/s-link/new.db" 2>/dev/null
[ $? -eq 3 ] || fail "merge into DIR through a link was not refused"

[ $fails -eq 0 ] && echo "merge checks: all passed"
exit $((fails > 0))

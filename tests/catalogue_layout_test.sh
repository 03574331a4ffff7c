#!/usr/bin/env bash
# The SQLite catalogue of today against one of the layout before (bodies a
# table of every column, the dice among them; tests/fixtures/catalogue/,
# written by kesh 0.1.0 at 69eede8) of the same region: every cell of every
# column that stays is the same value of the same type, with --with-dice the
# dice too, and every query of docs/catalogue.md gives the same rows.
set -uo pipefail
build="$(cd "${1:?usage: catalogue_layout_test.sh BUILD_DIR}" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
xz -dc "$src/tests/fixtures/catalogue/2Abcqc3BO-layout1.sqlite.xz" >"$tmp/old.db" || { echo "FAIL: fixture"; exit 1; }
"$build/kesh-cli" catalogue 2Abcqc3BO --out "$tmp/new.db" --quiet || { echo "FAIL: catalogue"; exit 1; }
"$build/kesh-cli" catalogue 2Abcqc3BO --out "$tmp/dice.db" --with-dice --quiet || { echo "FAIL: --with-dice"; exit 1; }
python3 - "$tmp" "$src/docs/catalogue.md" <<'PY'
import re, sqlite3, struct, sys
tmp, doc = sys.argv[1], sys.argv[2]
old = sqlite3.connect(f"{tmp}/old.db")
fails = []

def cell(v):  # a real by its bits, so -0.0 and 0.0 or a rounding differ
    return ("real", struct.pack("<d", v)) if isinstance(v, float) else (type(v).__name__, v)

def rows(db, sql):
    cur = db.execute(sql)
    return [d[0] for d in cur.description], [tuple(cell(v) for v in r) for r in cur.fetchall()]

for name in ("new", "dice"):
    db = sqlite3.connect(f"{tmp}/{name}.db")
    for table, key in (("systems", "code"), ("stars", "code, star"), ("bodies", "code, pln, moon")):
        ocols, orows = rows(old, f"SELECT * FROM {table} ORDER BY {key}")
        ncols, nrows = rows(db, f"SELECT * FROM {table} ORDER BY {key}")
        want = [c for c in ocols if name == "dice" or c != "dice"]
        if ncols != want:
            fails.append(f"{name} {table}: columns {ncols}, want {want}")
            continue
        keep = [ocols.index(c) for c in ncols]
        if len(nrows) != len(orows) or not orows:
            fails.append(f"{name} {table}: {len(nrows)} rows, want {len(orows)}")
        for o, n in zip(orows, nrows):
            for c, i in zip(ncols, keep):
                if o[i] != n[ncols.index(c)]:
                    fails.append(f"{name} {table} {o[0][1]}: {c} {n[ncols.index(c)]} want {o[i]}")
    meta_old = dict(old.execute("SELECT key, value FROM meta"))
    meta_new = dict(db.execute("SELECT key, value FROM meta"))
    if meta_new.pop("schema_version", None) != "2" or meta_new != meta_old:
        fails.append(f"{name} meta {meta_new}, want {meta_old} and schema_version 2")
    # The documented queries: the same rows, in the same order where the
    # query orders them (a query without ORDER BY gives its rows in any order).
    for sql in re.findall(r"```sql\n(.*?)```", open(doc).read(), re.S):
        a, b = rows(old, sql), rows(db, sql)
        if "ORDER BY" not in sql:
            a, b = (a[0], sorted(a[1])), (b[0], sorted(b[1]))
        if a != b or not a[1]:
            fails.append(f"{name}: the query gives other rows than before ({len(b[1])} against {len(a[1])}):\n{sql}")
for f in fails[:20]:
    print("FAIL:", f)
print(f"catalogue layout: {'all passed' if not fails else str(len(fails)) + ' failures'}")
sys.exit(1 if fails else 0)
PY

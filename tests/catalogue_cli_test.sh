#!/usr/bin/env bash
# kesh-cli catalogue from the command line: bad depth, format, jobs and node,
# an interrupt and a write error part-way (a file-size limit): status 3, the
# reason on standard error, no file under the target's name, no temporary.
set -uo pipefail
build="${1:?usage: catalogue_cli_test.sh BUILD_DIR}"
cli="$(cd "$build" && pwd)/kesh-cli"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

expect_status() {
  local want="$1"; shift
  timeout 60 "$cli" "$@" >/dev/null 2>"$tmp/err"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "kesh-cli $*: exit $rc, want $want ($(head -c 200 "$tmp/err"))"
}

node=2Abcqc3BO
for d in -1 13 1.5 x ""; do expect_status 2 catalogue $node --depth "$d" --out "$tmp/a.db"; done
for f in xml SQLITE ""; do expect_status 2 catalogue $node --format "$f" --out "$tmp/a.db"; done
for j in 0 -2 257 two ""; do expect_status 2 catalogue $node --jobs "$j" --out "$tmp/a.db"; done
expect_status 2 catalogue $node                      # neither --out nor --digest
for f in jsonl csv; do expect_status 2 catalogue $node --format $f --with-dice --out "$tmp/a.$f"; done
expect_status 2 catalogue $node --digest --with-dice
for n in 2Abcqc3BOx42 "#5*2Abc" "" "B0 " ZZZZZZZZZZZZZZZZZZ; do
  expect_status 1 catalogue "$n" --out "$tmp/a.db"
done
[ -z "$(ls -A "$tmp" | grep -v '^err$')" ] || fail "files left after refused runs: $(ls -A "$tmp")"

# --digest prints one line, the digest stored in the catalogue's meta row.
dig=$("$cli" catalogue $node --digest --jobs 2)
[[ "$dig" =~ ^[0-9a-f]{64}$ ]] || fail "--digest printed '$dig'"
"$cli" catalogue $node --out "$tmp/d.db" --quiet || fail "catalogue to d.db"
[ "$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select value from meta where key=\"digest\"").fetchone()[0])' "$tmp/d.db")" = "$dig" ] \
  || fail "meta digest differs from --digest"
rm -f "$tmp/d.db"

# A write error part-way: the file-size limit is hit after some groups.
for fmt in jsonl sqlite csv; do
  (ulimit -f 64; exec "$cli" catalogue 2Abcqc3 --depth 1 --format $fmt --out "$tmp/big.$fmt" --jobs 2 2>"$tmp/err")
  rc=$?
  [ "$rc" -eq 3 ] || fail "$fmt: write error gave exit $rc, want 3"
  grep -q "cannot write" "$tmp/err" || fail "$fmt: no reason given: $(cat "$tmp/err")"
  [ -z "$(ls -A "$tmp" | grep -v '^err$')" ] || fail "$fmt: left behind after a write error: $(ls -A "$tmp")"
done

# An interrupt part-way, by SIGINT and by SIGTERM.
for sig in INT TERM; do
  "$cli" catalogue 2Abcqc --depth 3 --out "$tmp/int.db" --jobs 2 2>"$tmp/err" &
  pid=$!
  sleep 1.5
  kill -s $sig $pid
  wait $pid
  rc=$?
  [ "$rc" -eq 3 ] || fail "SIG$sig: exit $rc, want 3"
  grep -q "interrupted" "$tmp/err" || fail "SIG$sig: no reason given: $(cat "$tmp/err")"
  [ -z "$(ls -A "$tmp" | grep -v '^err$')" ] || fail "SIG$sig: left behind: $(ls -A "$tmp")"
done

# With the progress shown, the commit is announced before it starts.
"$cli" catalogue $node --out "$tmp/p.db" --progress 2>"$tmp/err" || fail "catalogue with --progress"
grep -q "^kesh-cli: finishing $tmp/p.db (the sync to disk)$" "$tmp/err" \
  || fail "--progress: no line before the commit: $(cat "$tmp/err")"
rm -f "$tmp/p.db"

# An interrupt while the file is finished ends the run there too.
"$cli" catalogue 2Abcqc --depth 3 --out "$tmp/late.db" --jobs 2 --progress 2>"$tmp/err" &
pid=$!
for _ in $(seq 1200); do grep -q "finishing" "$tmp/err" && break; sleep 0.05; done
kill -s INT $pid
wait $pid
rc=$?
[ "$rc" -eq 3 ] || fail "SIGINT in the commit: exit $rc, want 3 ($(tail -c 300 "$tmp/err"))"
grep -q "interrupted; $tmp/late.db not written" "$tmp/err" || fail "SIGINT in the commit: $(tail -c 300 "$tmp/err")"
[ -z "$(ls -A "$tmp" | grep -v '^err$')" ] || fail "SIGINT in the commit: left behind: $(ls -A "$tmp")"

# --out -: JSONL on standard output, the same bytes as the file, progress and
# summary on standard error only, no file named "-"; SQLite and CSV refused.
(cd "$tmp" && "$cli" catalogue 2Abcqc3 --depth 1 --format jsonl --out - --jobs 2 >stream.jsonl 2>err) \
  || fail "--out - failed: $(cat "$tmp/err")"
"$cli" catalogue 2Abcqc3 --depth 1 --format jsonl --out "$tmp/file.jsonl" --quiet || fail "jsonl to a file"
cmp -s "$tmp/stream.jsonl" "$tmp/file.jsonl" || fail "--out - differs from the file"
grep -q "written to standard output" "$tmp/err" || fail "--out -: no summary: $(cat "$tmp/err")"
[ ! -e "$tmp/-" ] || fail "--out - created a file named -"
cd "$tmp" || exit 1
for fmt in sqlite csv; do
  expect_status 2 catalogue $node --format $fmt --out -
  grep -q "standard output" "$tmp/err" || fail "$fmt to -: no reason: $(cat "$tmp/err")"
  [ ! -e "$tmp/-" ] || fail "$fmt: a file named - was created"
done
cd - >/dev/null || exit 1
rm -f "$tmp/stream.jsonl" "$tmp/file.jsonl"

[ "$fails" -eq 0 ] && echo "catalogue command: all passed"
exit "$fails"

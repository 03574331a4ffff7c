#!/usr/bin/env bash
# kesh-cli as a newcomer meets it: a lost write is status 3 with the reason,
# render writes its file whole or says why not, help is there, a usage error
# is one line and where to read more, and codes that name nothing say so.
set -uo pipefail
build="${1:?usage: cli_errors_test.sh BUILD_DIR}"
cli="$(cd "$build" && pwd)/kesh-cli"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# run WANT_STATUS ARGS...: runs kesh-cli with stdout in $tmp/out, stderr in $tmp/err.
run() {
  local want="$1"; shift
  timeout 120 "$cli" "$@" >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "kesh-cli $*: exit $rc, want $want ($(head -c 300 "$tmp/err"))"
}

# Every command's answer into a full disk: status 3 and the reason.
if [ -w /dev/full ]; then
  while IFS= read -r args; do
    # shellcheck disable=SC2086
    timeout 120 "$cli" $args >/dev/full 2>"$tmp/err"
    rc=$?
    [ "$rc" -eq 3 ] || fail "kesh-cli $args >/dev/full: exit $rc, want 3"
    grep -q "^kesh-cli: cannot write standard output: No space left on device$" "$tmp/err" ||
      fail "kesh-cli $args >/dev/full: no reason ($(cat "$tmp/err"))"
  done <<'ARGS'
report
report --json
system 2Abcqc3BOx42
system 2Abcqc3BOx42 --json
bodies 2Abcqc3BOx42
objects 2Abcqc3BOx42
objects 2Abcqc3BOx42 --json
sector B0
sector B0 --json
help
--help
render 2Abcqc3BOx42 --size 32x32 --out -
ARGS
fi

# render --out: the system's reason and status 3; "-" is standard output;
# the file appears whole, with no temporary file beside it.
run 3 render 2Abcqc3BOx42 --size 32x32 --out "$tmp/missing/dir/x.png"
grep -q "cannot write '.*x.png': No such file or directory" "$tmp/err" || fail "render: reason ($(cat "$tmp/err"))"
touch "$tmp/plain"
run 3 render 2Abcqc3BOx42 --size 32x32 --out "$tmp/plain/x.png"
grep -q "Not a directory" "$tmp/err" || fail "render below a file: reason ($(cat "$tmp/err"))"
if [ -w /dev/full ]; then
  run 3 render 2Abcqc3BOx42 --size 32x32 --out /dev/full
  grep -q "No space left on device" "$tmp/err" || fail "render to /dev/full: reason ($(cat "$tmp/err"))"
fi
run 0 render 2Abcqc3BOx42 --size 32x32 --out -
[ "$(head -c 8 "$tmp/out" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "render --out -: no PNG on standard output"
cp "$tmp/out" "$tmp/stdout.png"
mkdir "$tmp/pics"
echo "old" >"$tmp/pics/x.png"
run 0 render 2Abcqc3BOx42 --size 32x32 --out "$tmp/pics/x.png"
cmp -s "$tmp/pics/x.png" "$tmp/stdout.png" || fail "render: the file differs from the PNG on standard output"
[ "$(ls "$tmp/pics")" = "x.png" ] || fail "render left other files: $(ls "$tmp/pics")"

# Help for kesh-cli and for each command.
run 0 help
grep -q "render" "$tmp/out" && grep -q "report" "$tmp/out" || fail "help lists no commands"
for cmd in report system bodies objects sector render help; do
  run 0 help "$cmd"
  grep -q "$cmd" "$tmp/out" || fail "help $cmd says nothing of $cmd"
  run 0 "$cmd" --help
done
run 2 help frobnicate

# A usage error: one line, then where to read more.
expect_usage() {
  local hint="$1"; shift
  run 2 "$@"
  [ "$(wc -l <"$tmp/err")" -eq 2 ] || fail "kesh-cli $*: want 2 lines on standard error, got $(wc -l <"$tmp/err")"
  [ "$(tail -n 1 "$tmp/err")" = "run '$hint'" ] || fail "kesh-cli $*: last line '$(tail -n 1 "$tmp/err")'"
  [ ! -s "$tmp/out" ] || fail "kesh-cli $*: wrote to standard output"
}
expect_usage "kesh-cli --help"
expect_usage "kesh-cli --help" frobnicate
expect_usage "kesh-cli system --help" system
expect_usage "kesh-cli system --help" system 2Abcqc3BOx42 --frob
expect_usage "kesh-cli objects --help" objects 2Abcqc3BOx42 --time nan
expect_usage "kesh-cli render --help" render 2Abcqc3BOx42 --out x.png --size 0x5

# Codes that name nothing: the report's message on standard error; an index
# past 32 bits names nothing; an echoed code is cut at 80 characters.
run 1 report 2Abcqc3BOx9999
[ ! -s "$tmp/out" ] && [ "$(cat "$tmp/err")" = "Error: No initial star" ] || fail "report of an unknown code"
for code in 2Abcqc3BOx4294967338 2Abcqc3BOx18446744073709551658; do
  run 1 system "$code"
  [ "$(cat "$tmp/err")" = "kesh-cli: no system for code '$code'" ] || fail "system $code: $(cat "$tmp/err")"
done
long="2Abcqc3BOx$(printf '4%.0s' $(seq 1 300))"
run 1 bodies "$long"
[ "$(cat "$tmp/err")" = "kesh-cli: no system for code '${long:0:80}...'" ] || fail "long code not cut: $(head -c 200 "$tmp/err")"

[ "$fails" -eq 0 ] && echo "kesh-cli errors and help: all passed"
exit "$fails"

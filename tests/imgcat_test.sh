#!/usr/bin/env bash
# kesh-imgcat against the files of tests/images: every file of decode/ gives
# exactly its expected PAM (and its index PAM with --index, or fails cleanly
# when it has none); every file of refuse/ fails with one line on standard
# error, exit status 1 and nothing on standard output.
set -uo pipefail
build="${1:?usage: imgcat_test.sh BUILD_DIR}"
imgcat="$(cd "$build" && pwd)/kesh-imgcat"
images="$(cd "$(dirname "$0")" && pwd)/images"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0

fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

# Runs imgcat; checks a clean failure: status 1, one line on stderr, no output.
expect_refusal() {
  local file="$1"; shift
  "$imgcat" "$file" "$@" >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  [ "$rc" -eq 1 ] || { fail "$file $*: exit $rc, want 1"; return; }
  [ ! -s "$tmp/out" ] || fail "$file $*: wrote to standard output"
  [ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "$file $*: want one line on standard error"
}

expect_decode() {
  local file="$1" want="$2"; shift 2
  "$imgcat" "$file" "$@" >"$tmp/out" 2>"$tmp/err"
  local rc=$?
  [ "$rc" -eq 0 ] || { fail "$file $*: exit $rc ($(cat "$tmp/err"))"; return; }
  cmp -s "$tmp/out" "$want" || fail "$file $*: pixels differ from $(basename "$want")"
}

count=0
for file in "$images"/decode/*.png "$images"/decode/*.bmp; do
  expect_decode "$file" "$file.pam"
  if [ -f "$file.idx.pam" ]; then
    expect_decode "$file" "$file.idx.pam" --index
  else
    expect_refusal "$file" --index
  fi
  count=$((count + 1))
done
for file in "$images"/refuse/*; do
  expect_refusal "$file"
  expect_refusal "$file" --index
  count=$((count + 1))
done

# A relative name, and names that are no image at all.
(cd "$images/decode" && "$imgcat" grey2.png >"$tmp/rel") && cmp -s "$tmp/rel" "$images/decode/grey2.png.pam" ||
  fail "relative name"
expect_refusal "$tmp/no such file.png"
expect_refusal "$images"
rc=0; "$imgcat" >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "no argument: exit $rc, want 2"
rc=0; "$imgcat" a b >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "two files: exit $rc, want 2"
if [ -w /dev/full ]; then
  rc=0; "$imgcat" "$images/decode/grey2.png" >/dev/full 2>/dev/null || rc=$?
  [ "$rc" -eq 3 ] || fail "full disk: exit $rc, want 3"
fi

echo "$count files, $fails failures"
[ "$fails" -eq 0 ]

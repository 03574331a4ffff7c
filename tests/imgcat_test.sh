#!/usr/bin/env bash
# kesh-imgcat against the files of tests/images: every file of decode/ gives
# exactly its expected PAM (and its index PAM with --index, or fails cleanly
# when it has none); every file of refuse/ fails with one line on standard
# error that says why, exit status 1 and nothing on standard output.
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

# The reason a file is refused, as the reader gives it.
while read -r name reason; do
  "$imgcat" "$images/refuse/$name" >/dev/null 2>"$tmp/err"
  grep -qF ": $reason" "$tmp/err" || fail "$name: want '$reason', got '$(cat "$tmp/err")'"
done <<'REASONS'
huge.png too large: 100000 x 100000 pixels
over_bound.bmp too large: 8193 x 8192 pixels
zero_width.png no pixels: 0 x 5
not_bm.bmp not a PNG or BMP file
empty.bmp empty file
file53.bmp truncated: shorter than the BMP headers
short_pixels.bmp truncated: 73 of 80 bytes of pixel data
palette_past_end.bmp truncated: the palette runs past the end
ihdr_past_end.png truncated: the file ends inside chunk IHDR
interlaced.png unsupported: interlaced image
grey16.png unsupported: colour type 0 with 16-bit samples
rle8.bmp unsupported: compressed (method 1)
depth16.bmp unsupported: 16 bits per pixel
no_ihdr.png no image header (IHDR)
short_ihdr.png image header (IHDR) too short
REASONS

# Damage the PNG reader lets pass: the image is written, with a warning.
while read -r name warning; do
  expect_decode "$images/decode/$name" "$images/decode/$name.pam"
  grep -qF ": warning: $warning" "$tmp/err" || fail "$name: want warning '$warning', got '$(cat "$tmp/err")'"
done <<'WARNINGS'
truncated_idat.png truncated: image data for 526 of 1056 bytes
chunk_past_end.png truncated: the file ends inside chunk IDAT
WARNINGS
# A flipped bit in the last CRC byte of the first chunk (IHDR).
python3 -c 'import sys; d=bytearray(open(sys.argv[1],"rb").read()); d[32]^=1; open(sys.argv[2],"wb").write(d)' \
  "$images/decode/rgb8.png" "$tmp/bad_crc.png"
expect_decode "$tmp/bad_crc.png" "$images/decode/rgb8.png.pam"
grep -qF ": warning: bad checksum in chunk IHDR" "$tmp/err" || fail "bad CRC: $(cat "$tmp/err")"
[ "$(wc -l <"$tmp/err")" -eq 1 ] || fail "bad CRC: want one line on standard error"

# A relative name, and names that are no image at all.
(cd "$images/decode" && "$imgcat" grey2.png >"$tmp/rel") && cmp -s "$tmp/rel" "$images/decode/grey2.png.pam" ||
  fail "relative name"
expect_refusal "$tmp/no such file.png"
expect_refusal "$images"
"$imgcat" >/dev/null 2>&1; [ $? -eq 2 ] || fail "no argument: want usage status 2"
"$imgcat" a b >/dev/null 2>&1; [ $? -eq 2 ] || fail "two files: want usage status 2"
# --help and --version answer on standard output; a usage error is one line
# and where to read more.
"$imgcat" --help >"$tmp/out" 2>"$tmp/err" && grep -q "Usage: kesh-imgcat" "$tmp/out" && grep -q -- "--index" "$tmp/out" ||
  fail "--help: $(cat "$tmp/out" "$tmp/err")"
[ "$("$imgcat" --version)" = "kesh-imgcat $(sed -n 's/^project(kesh VERSION \([0-9.]*\).*/\1/p' "$images/../../CMakeLists.txt")" ] ||
  fail "--version: $("$imgcat" --version 2>&1)"
while IFS='|' read -r args msg; do
  # shellcheck disable=SC2086
  "$imgcat" $args >"$tmp/out" 2>"$tmp/err"
  rc=$?
  [ "$rc" -eq 2 ] && [ ! -s "$tmp/out" ] || fail "kesh-imgcat $args: exit $rc, want 2 and nothing written"
  [ "$(cat "$tmp/err")" = "$(printf 'kesh-imgcat: %s\nrun '"'"'kesh-imgcat --help'"'"'' "$msg")" ] ||
    fail "kesh-imgcat $args: '$(cat "$tmp/err")', want '$msg'"
done <<'USAGE'
|missing FILE
a b|unexpected argument 'b'
--indx a.png|unknown option '--indx'; did you mean '--index'?
USAGE
if [ -w /dev/full ]; then
  "$imgcat" "$images/decode/rgb8.png" >/dev/full 2>"$tmp/err"
  [ $? -eq 3 ] || fail "write to a full disk: want status 3"
  grep -qF "No space left on device" "$tmp/err" || fail "write to a full disk: no reason"
fi

echo "$count files, $fails failures"
[ "$fails" -eq 0 ]

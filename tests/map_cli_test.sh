#!/usr/bin/env bash
# kesh-cli map from the command line: the exit status of every kind of bad
# input (node or code 1, size or extension or range 2, output 3), an
# existing file kept without --force, and the SVG well-formed XML.
set -uo pipefail
source "$(dirname "$0")/cli_lib.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

expect_status 1 map sector 2Abcqc3BOz --out "$tmp/a.png"
expect_status 1 map sector 2Abcqc3BOx4 --out "$tmp/a.png"
expect_status 1 map near 2Abcqc3BOx9999 --out "$tmp/a.png"
expect_status 1 map near nonsense --out "$tmp/a.svg"
for size in 0 479 4097 -5 abc 12x12 ""; do
  expect_status 2 map galaxy --out "$tmp/a.png" --size "$size"
done
for name in a.jpg a a.png.bak .png; do
  expect_status 2 map sector B0 --out "$tmp/$name"
done
for r in 0 -1 25.5 nan; do expect_status 2 map near 2Abcqc3BOx42 --radius "$r" --out "$tmp/a.png"; done
for j in 0 5.5 inf; do expect_status 2 map near 2Abcqc3BOx42 --jump "$j" --out "$tmp/a.png"; done
expect_status 2 map sector --out "$tmp/a.png"
expect_status 2 map --out "$tmp/a.png"
expect_status 3 map sector B0 --out "$tmp/missing/a.png"
expect_status 3 map sector B0 --out /proc/a.svg

echo mine > "$tmp/kept.png"
expect_status 3 map sector B0 --out "$tmp/kept.png"
[ "$(cat "$tmp/kept.png")" = mine ] || fail "an existing file was replaced without --force"
expect_status 0 map sector B0 --out "$tmp/kept.png" --force
expect_status 0 map near 2Abcqc3BOx42 --radius 4 --out "$tmp/near.svg"
expect_status 0 map galaxy --size 480 --out "$tmp/galaxy.SVG"
for f in "$tmp/near.svg" "$tmp/galaxy.SVG"; do
  python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' "$f" \
    || fail "$f is not well-formed XML"
done
[ -z "$(find "$tmp" -name '*.tmp*')" ] || fail "a temporary file was left behind"

# --out -: the SVG document on standard output, the same as the file; no
# file named "-".
for kind in "galaxy" "sector 2Abcqc3BO" "near 2Abcqc3BOx42 --radius 4"; do
  (cd "$tmp" && "$cli" map $kind --size 480 --out - >stream.svg 2>err) || fail "map $kind --out -: $(cat "$tmp/err")"
  "$cli" map $kind --size 480 --out "$tmp/file.svg" --force 2>/dev/null || fail "map $kind to a file"
  cmp -s "$tmp/stream.svg" "$tmp/file.svg" || fail "map $kind: --out - differs from the file"
  [ ! -e "$tmp/-" ] || fail "map $kind: a file named - was created"
done

[ "$fails" -eq 0 ] && echo "map command: all passed"
exit "$fails"

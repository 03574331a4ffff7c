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
  run 3 render 2Abcqc3BOx42 --size 32x32 --out /dev/full --force
  grep -q "No space left on device" "$tmp/err" || fail "render to /dev/full: reason ($(cat "$tmp/err"))"
fi
run 0 render 2Abcqc3BOx42 --size 32x32 --out -
[ "$(head -c 8 "$tmp/out" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "render --out -: no PNG on standard output"
cp "$tmp/out" "$tmp/stdout.png"
mkdir "$tmp/pics"
echo "old" >"$tmp/pics/x.png"
run 3 render 2Abcqc3BOx42 --size 32x32 --out "$tmp/pics/x.png"
[ "$(cat "$tmp/pics/x.png")" = old ] && grep -q "exists (--force replaces it)" "$tmp/err" ||
  fail "render replaced a file without --force"
run 0 render 2Abcqc3BOx42 --size 32x32 --out "$tmp/pics/x.png" --force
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

# Command lines and what they answer: the status, the first line on standard
# error, and for a usage error the command whose help to read. Tokens: EMPTY
# an empty argument, D400 four hundred digits, E80 its first 80 echoed.
# Status 1 ("no system", "no sector") shows a value was taken: the command
# ran and found nothing to answer for.
d400=$(printf '9%.0s' $(seq 1 400))
e80="$(printf '9%.0s' $(seq 1 80))..."
ns="kesh-cli: no system for code '2Abcqc3BOx9999'"
nn="kesh-cli: no sector for node '#1*B0'"
cd "$tmp" || exit 1  # no line writes a file; should one, it lands here
while IFS='|' read -r want args msg hint; do
  [ -n "$want" ] || continue
  argv=()
  for w in $args; do
    case "$w" in EMPTY) argv+=("") ;; D400) argv+=("$d400") ;; *) argv+=("$w") ;; esac
  done
  msg=${msg//E80/$e80}
  msg=${msg//NS/$ns}
  msg=${msg//NN/$nn}
  run "$want" "${argv[@]}"
  [ "$(head -n 1 "$tmp/err")" = "$msg" ] || fail "kesh-cli $args: '$(head -n 1 "$tmp/err" | head -c 300)', want '$msg'"
  if [ "$want" -eq 2 ]; then
    [ "$(sed -n 2p "$tmp/err")" = "run 'kesh-cli ${hint:+$hint }--help'" ] && [ "$(wc -l <"$tmp/err")" -eq 2 ] ||
      fail "kesh-cli $args: hint '$(tail -n +2 "$tmp/err")', want the help of '$hint'"
  fi
done <<'LINES'
2||kesh-cli: no command given|
2|frob|kesh-cli: unknown command 'frob'|
2|nera 2Abcqc3BOx42|kesh-cli: unknown command 'nera'; did you mean 'near'?|
2|--verison|kesh-cli: unknown option '--verison'; did you mean '--version'?|
2|help sytem|kesh-cli: unknown command 'sytem'; did you mean 'system'?|
2|map|kesh-cli: map needs a map kind: galaxy, sector or near|map
2|map galxy --out x.png|kesh-cli: unknown map kind 'galxy'; did you mean 'galaxy'?|map
2|map sector --out x.png|kesh-cli: map sector needs NODE|map sector
2|map galaxy|kesh-cli: map galaxy needs --out FILE|map galaxy
2|map galaxy --out x.gif|kesh-cli: --out needs a file name ending in .png or .svg, or - (SVG on standard output), not 'x.gif'|map galaxy
2|near 2Abcqc3BOx42 --radious 5|kesh-cli: unknown option '--radious'; did you mean '--radius'?|near
2|near --radious 5|kesh-cli: unknown option '--radious'; did you mean '--radius'?|near
2|system 2Abcqc3BOx42 --jsno|kesh-cli: unknown option '--jsno'; did you mean '--json'?|system
2|system 2Abcqc3BOx42 2Abcqc3BOx7|kesh-cli: unexpected argument '2Abcqc3BOx7'|system
2|near|kesh-cli: near needs CODE|near
2|route 2Abcqc3BOx42 2Abcqc3BOx7|kesh-cli: route needs --jump LY|route
2|near 2Abcqc3BOx42 --radius|kesh-cli: --radius needs a value|near
2|near 2Abcqc3BOx42 --type gas-giant|kesh-cli: --type needs a world type name (such as Terran, Ocean, Gas Giant), not 'gas-giant'; did you mean 'Gas Giant'?|near
2|near 2Abcqc3BOx42 --star Q|kesh-cli: --star needs a spectral letter O, B, A, F, G, K or M with an optional digit, not 'Q'|near
2|catalogue B0 --format jsnl --out x|kesh-cli: --format needs sqlite, jsonl or csv, not 'jsnl'; did you mean 'jsonl'?|catalogue
2|catalogue B0|kesh-cli: catalogue needs --out PATH (or --digest)|catalogue
2|catalogue B0 --digest --out x|kesh-cli: --out cannot go with --digest|catalogue
2|catalogue B0 --quiet --progress --out x|kesh-cli: --progress cannot go with --quiet|catalogue
1|near 2Abcqc3BOx9999 --radius 1000|NS|
1|near 2Abcqc3BOx9999 --radius 0.001|NS|
2|near 2Abcqc3BOx9999 --radius 0|kesh-cli: --radius needs a finite number of light years in (0, 1000], not '0'|near
2|near 2Abcqc3BOx9999 --radius 1000.001|kesh-cli: --radius needs a finite number of light years in (0, 1000], not '1000.001'|near
2|near 2Abcqc3BOx9999 --radius=-1|kesh-cli: --radius needs a finite number of light years in (0, 1000], not '-1'|near
2|near 2Abcqc3BOx9999 --radius 0x10|kesh-cli: --radius needs a finite number of light years in (0, 1000], not '0x10'|near
2|near 2Abcqc3BOx9999 --radius nan|kesh-cli: --radius needs a finite number of light years in (0, 1000], not 'nan'|near
2|near 2Abcqc3BOx9999 --radius inf|kesh-cli: --radius needs a finite number of light years in (0, 1000], not 'inf'|near
2|near 2Abcqc3BOx9999 --radius D400|kesh-cli: --radius needs a finite number of light years in (0, 1000], not 'E80'|near
2|near 2Abcqc3BOx9999 --radius EMPTY|kesh-cli: --radius needs a finite number of light years in (0, 1000], not ''|near
1|near 2Abcqc3BOx9999 --limit 1|NS|
1|near 2Abcqc3BOx9999 --limit 1000000000|NS|
2|near 2Abcqc3BOx9999 --limit 0|kesh-cli: --limit needs a whole number from 1 to 1000000000, not '0'|near
2|near 2Abcqc3BOx9999 --limit 1000000001|kesh-cli: --limit needs a whole number from 1 to 1000000000, not '1000000001'|near
2|near 2Abcqc3BOx9999 --limit 0x10|kesh-cli: --limit needs a whole number from 1 to 1000000000, not '0x10'|near
2|near 2Abcqc3BOx9999 --limit D400|kesh-cli: --limit needs a whole number from 1 to 1000000000, not 'E80'|near
2|near 2Abcqc3BOx9999 --limit nan|kesh-cli: --limit needs a whole number from 1 to 1000000000, not 'nan'|near
2|near 2Abcqc3BOx9999 --limit 1e3|kesh-cli: --limit needs a whole number from 1 to 1000000000, not '1e3'|near
2|near 2Abcqc3BOx9999 --limit EMPTY|kesh-cli: --limit needs a whole number from 1 to 1000000000, not ''|near
1|route 2Abcqc3BOx9999 2Abcqc3BOx42 --jump 100 --max-looked 1|NS|
1|route 2Abcqc3BOx9999 2Abcqc3BOx42 --jump 0.001 --max-looked 1000000000|NS|
2|route 2Abcqc3BOx9999 2Abcqc3BOx42 --jump 0|kesh-cli: --jump needs a finite number of light years in (0, 100], not '0'|route
2|route 2Abcqc3BOx9999 2Abcqc3BOx42 --jump 100.5|kesh-cli: --jump needs a finite number of light years in (0, 100], not '100.5'|route
2|route 2Abcqc3BOx9999 2Abcqc3BOx42 --jump -inf|kesh-cli: --jump needs a finite number of light years in (0, 100], not '-inf'|route
2|route 2Abcqc3BOx9999 2Abcqc3BOx42 --jump 1 --max-looked 0|kesh-cli: --max-looked needs a whole number from 1 to 1000000000, not '0'|route
2|route 2Abcqc3BOx9999 2Abcqc3BOx42 --jump 1 --max-looked 1000000001|kesh-cli: --max-looked needs a whole number from 1 to 1000000000, not '1000000001'|route
2|route 2Abcqc3BOx9999 2Abcqc3BOx42 --jump 1 --max-looked 0x100|kesh-cli: --max-looked needs a whole number from 1 to 1000000000, not '0x100'|route
2|route 2Abcqc3BOx9999 2Abcqc3BOx42 --jump 1 --max-looked D400|kesh-cli: --max-looked needs a whole number from 1 to 1000000000, not 'E80'|route
1|catalogue #1*B0 --depth 0 --jobs 1 --digest|NN|
1|catalogue #1*B0 --depth 12 --jobs 256 --digest|NN|
2|catalogue #1*B0 --depth -1 --digest|kesh-cli: --depth needs a whole number from 0 to 12, not '-1'|catalogue
2|catalogue #1*B0 --depth 13 --digest|kesh-cli: --depth needs a whole number from 0 to 12, not '13'|catalogue
2|catalogue #1*B0 --depth 0xc --digest|kesh-cli: --depth needs a whole number from 0 to 12, not '0xc'|catalogue
2|catalogue #1*B0 --depth D400 --digest|kesh-cli: --depth needs a whole number from 0 to 12, not 'E80'|catalogue
2|catalogue #1*B0 --jobs 0 --digest|kesh-cli: --jobs needs a whole number from 1 to 256, not '0'|catalogue
2|catalogue #1*B0 --jobs 257 --digest|kesh-cli: --jobs needs a whole number from 1 to 256, not '257'|catalogue
2|catalogue #1*B0 --jobs EMPTY --digest|kesh-cli: --jobs needs a whole number from 1 to 256, not ''|catalogue
1|map sector #1*B0 --size 480 --out x.png|NN|
1|map sector #1*B0 --size 4096 --out x.png|NN|
2|map sector #1*B0 --size 479 --out x.png|kesh-cli: --size needs a whole number of pixels from 480 to 4096, not '479'|map sector
2|map sector #1*B0 --size 4097 --out x.png|kesh-cli: --size needs a whole number of pixels from 480 to 4096, not '4097'|map sector
2|map sector #1*B0 --size 0x200 --out x.png|kesh-cli: --size needs a whole number of pixels from 480 to 4096, not '0x200'|map sector
2|map sector #1*B0 --size D400 --out x.png|kesh-cli: --size needs a whole number of pixels from 480 to 4096, not 'E80'|map sector
1|map near 2Abcqc3BOx9999 --radius 25 --jump 5 --out x.png|NS|
1|map near 2Abcqc3BOx9999 --radius 0.01 --jump 0.01 --out x.png|NS|
2|map near 2Abcqc3BOx9999 --radius 25.01 --out x.png|kesh-cli: --radius needs a finite number of light years in (0, 25], not '25.01'|map near
2|map near 2Abcqc3BOx9999 --radius 0 --out x.png|kesh-cli: --radius needs a finite number of light years in (0, 25], not '0'|map near
2|map near 2Abcqc3BOx9999 --jump 5.01 --out x.png|kesh-cli: --jump needs a finite number of light years in (0, 5], not '5.01'|map near
2|map near 2Abcqc3BOx9999 --jump nan --out x.png|kesh-cli: --jump needs a finite number of light years in (0, 5], not 'nan'|map near
1|render 2Abcqc3BOx9999 --size 1x1 --out x.png|NS|
1|render 2Abcqc3BOx9999 --size 16384x16384 --out x.png|NS|
2|render 2Abcqc3BOx9999 --size 0x5 --out x.png|kesh-cli: --size needs WxH with sides from 1 to 16384, not '0x5'|render
2|render 2Abcqc3BOx9999 --size 16385x5 --out x.png|kesh-cli: --size needs WxH with sides from 1 to 16384, not '16385x5'|render
2|render 2Abcqc3BOx9999 --size 0x10x5 --out x.png|kesh-cli: --size needs WxH with sides from 1 to 16384, not '0x10x5'|render
2|render 2Abcqc3BOx9999 --size D400 --out x.png|kesh-cli: --size needs WxH with sides from 1 to 16384, not 'E80'|render
1|objects 2Abcqc3BOx9999 --time -1.7e308|NS|
1|render 2Abcqc3BOx9999 --time 1.7e308 --out x.png|NS|
2|objects 2Abcqc3BOx9999 --time 1e999|kesh-cli: --time needs a finite number of seconds, not '1e999'|objects
2|render 2Abcqc3BOx9999 --time nan --out x.png|kesh-cli: --time needs a finite number of seconds, not 'nan'|render
2|objects 2Abcqc3BOx9999 --time 0x10|kesh-cli: --time needs a finite number of seconds, not '0x10'|objects
LINES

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

# A code typed another way than kesh writes it: kesh-cli says how it read it,
# or refuses it with --strict; a code that names nothing gets up to three
# codes that do (letter O for digit 0, case, a node's code).
run 0 system 2Abcqc3BOx0x2A
[ "$(cat "$tmp/err")" = "kesh-cli: read '2Abcqc3BOx0x2A' as 2Abcqc3BOx42" ] && grep -q "^System 2Abcqc3BOx42:" "$tmp/out" ||
  fail "system 2Abcqc3BOx0x2A: $(cat "$tmp/err")"
run 1 near "2Abcqc3BOx4 2" --strict
[ "$(cat "$tmp/err")" = "kesh-cli: '2Abcqc3BOx4 2' is not a code as kesh writes it (it reads as 2Abcqc3BOx4)" ] &&
  [ ! -s "$tmp/out" ] || fail "near --strict: $(cat "$tmp/err")"
run 0 route 2Abcqc3BOx42 2Abcqc3BOx7 --jump 3 --strict
[ ! -s "$tmp/err" ] || fail "a code as kesh writes it got a note: $(cat "$tmp/err")"
while IFS='|' read -r code meant; do
  run 1 system "$code"
  [ "$(sed -n 2p "$tmp/err")" = "kesh-cli: did you mean $meant?" ] || fail "system $code: $(cat "$tmp/err")"
done <<'MEANT'
2Abcqc3B0x53|2Abcqc3BOx53 (O and 0)
2abcqc3BOx42|2Abcqc3BOx42 (case) or 2acamRx42 (case)
2Abcqc3BO|2Abcqc3x15 (node), 2Abcqc3x27 (node) or 2Abcqc3x29 (node)
MEANT

# A jump too short to leave the start: said so in words, never "1 systems".
run 1 route 2Abcqc3BOx42 2Abcqc3BOx7 --jump 1e-9
[ "$(cat "$tmp/err")" = "kesh-cli: no route: no other system lies within 1e-09 ly of 2Abcqc3BOx42, so 2Abcqc3BOx7 cannot be reached" ] ||
  fail "route with a tiny jump: $(cat "$tmp/err")"

[ "$fails" -eq 0 ] && echo "kesh-cli errors and help: all passed"
exit "$fails"

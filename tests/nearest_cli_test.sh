#!/usr/bin/env bash
# kesh-cli nearest: for the questions of 2Abcqc3BOx42 the JSON answer is
# near's over the radius it reports, byte for byte; none within the bound
# says so and ends with 1; values out of range are usage errors.
set -uo pipefail
source "$(dirname "$0")/cli_lib.sh"

while IFS='|' read -r args want; do
  [ -n "$args" ] || continue
  eval "conditions=($args)"
  got=$(timeout 120 "$cli" nearest 2Abcqc3BOx42 "${conditions[@]}" --count "$want" --json) ||
    { fail "nearest $args: exit $?"; continue; }
  read -r radius count < <(printf '%s' "$got" |
    python3 -c 'import json,sys; j=json.load(sys.stdin); print(repr(j["radius"]), len(j["systems"]))')
  [ "$count" = "$want" ] || fail "nearest $args: $count systems, want $want"
  near=$(timeout 120 "$cli" near 2Abcqc3BOx42 --radius "$radius" "${conditions[@]}" --json)
  [ "$got" = "$near" ] || fail "nearest $args: not near over $radius ($got / $near)"
done <<'TABLE'
--kind "black hole"|1
--habitable|1
--stars 3|1
--life|1
--kind "white dwarf" --class F|3
--habitable --class G|2
TABLE

# Text: the heading names the conditions and the radius.
out=$("$cli" nearest 2Abcqc3BOx42 --kind "Black Hole" 2>&1)
case "$out" in "the nearest system with a black hole to 2Abcqc3BOx42, within "*) ;; *) fail "text: $out" ;; esac

# None within the bound: said plainly, exit 1, nothing on standard error.
out=$("$cli" nearest 2Abcqc3BOx42 --kind "black hole" --stars 3 --bound 8 2>/tmp/nearest_err.$$; echo "exit $?")
want='no system of 3 stars with a black hole within 8 ly of 2Abcqc3BOx42 (the search'"'"'s bound; --bound up to 1000 looks farther)
exit 1'
[ "$out" = "$want" ] || fail "none within the bound: $out"
[ -s /tmp/nearest_err.$$ ] && fail "none within the bound wrote to standard error: $(cat /tmp/nearest_err.$$)"
rm -f /tmp/nearest_err.$$
expect_status 1 nearest 2Abcqc3BOx42 --stars 3 --kind pulsar --bound 3 --json

for args in "--count 0" "--count 1001" "--bound 0" "--bound 1001" "--kind dwarf" "--class X" "--stars 4" "--type Lava"; do
  # shellcheck disable=SC2086
  expect_status 2 nearest 2Abcqc3BOx42 $args
done
expect_status 1 nearest 2Abcqc3BOx99999

[ "$fails" -eq 0 ] || exit 1
echo "nearest: all passed"

#!/usr/bin/env bash
# kesh-cli route: the answers of a table of routes (short and long, several
# jumps, unreachable, the search's bound, the same start and end) are the
# bytes the search gave when it kept every sector it split; at the largest
# jump, under a memory limit, the whole answer.
set -uo pipefail
source "$(dirname "$0")/cli_lib.sh"

# md5 of standard output, standard error and "exit N" | arguments after `route`.
# The last passes its bound after giving sectors back on the way.
while IFS='|' read -r want args; do
  [ -n "$want" ] || continue
  # shellcheck disable=SC2086
  got=$( { timeout 120 "$cli" route $args 2>&1; echo "exit $?"; } | md5sum | cut -c1-32)
  [ "$got" = "$want" ] || fail "route $args: the answer changed ($got)"
done <<'TABLE'
660c54e61e26de557f640ba503cb85f1|2Abcqc3BOx42 2AbcqYdBux39 --jump 2
c82742158d172da6d9936175f5ce79b3|2Abcqc3BOx42 2AbcqYdBux39 --jump 2 --json
be8ca5949c52043367d064fc2aefe0a3|2Abcqc3BOx42 2AbcqYdBux39 --jump 1.2
eb27ab09154304f6ae89d66ac6e76a3b|2Abcqc3BOx42 2AbcqYdBux39 --jump 1.8
f0c8de0daaa1251385bbd10c097762ef|2Abcqc3BOx42 2AbcqYdBux39 --jump 1.8 --json
5135af54110afa595dd78048d56d63a7|2Abcqc3BOx42 2AbcqYdBux39 --jump 1.8 --max-looked 500
9722ea013818393d546da604882b8974|2Abcqc3BOx42 2AbcqYdBux39 --jump 1e-9
b02353d1d182448677f5f7d4e78ed108|2AbcqYdBux39 2Abcqc3BOx42 --jump 2
857a44f000d0a446f1ad9607313694d5|2AbcqYdBux39 2Abcqc3BOx42 --jump 2 --json
e1a8fb9affb42f2fc15e55cc9c66d1e1|2Abcqc3BOx42 2AbcqYdBux49 --jump 3
637d380f8b2bdc477b62716f6078bfe2|2Abcqc3BOx42 2AbcqYdBux49 --jump 3 --json
4c811fb1fa679f3b378f62847cd8e444|2Abcqc3BOx42 2AbcqdZBGx14 --jump 3
f3f6f2cc13eff9491a33d4959e616eaa|2Abcqc3BOx42 2AbcqdZBGx14 --jump 3 --json
a1d7ac8e5bcfe04f6604ce138480e4c1|2Abcqc3BOx42 2Abcqc3BOx42 --jump 100
17803ac150405dc40dae7b8042504d3e|2Abcqc3BOx42 2Abcqc3BOx42 --jump 100 --json
d6ddddc9da68c2f6c8e22ec571933a05|2Abcqc3BOx42 2Abcx36 --jump 4
c47b407cb6bc37a548bb4be8a7ddf627|2Abcqc3BOx42 2Abcx36 --jump 4 --json
01fc8d2f572f77de2b35e081ea5403f0|2Abcqc3BOx42 2Abcx36 --jump 20
85d1255f2ada8cf85a889df5d97d143d|2Abcqc3BOx42 2Abcx36 --jump 50
1d207f8c54f5b3d2192a19ec1ed5ae51|2Abcqc3BOx42 2Abcx36 --jump 50 --json
d30fd641dcc7c65c80b8c55c4854e0d5|2Abcqc3BOx42 2Abcx56 --jump 10
9bc4542db56857e2d998a4b538f2fb74|2Abcqc3BOx42 2Abcx56 --jump 10 --json
d52ac68626fede9b98f14fbbd2c43fd4|2Abcx56 2Abcqc3BOx42 --jump 30
c524e7fd59fa1d3dcae8a74831a9a7af|2Abcqc3BOx42 2AbBWx18 --jump 20
TABLE

# The largest jump: one sphere holds about 590,000 systems (700 MB of
# sectors when they were kept). Under 300 MB of address space the route
# comes whole, the same bytes.
if command -v prlimit >/dev/null; then
  for js in "" --json; do
    out=$(prlimit --as=$((300 << 20)) "$cli" route 2Abcqc3BOx42 2Abcx56 --jump 100 $js 2>&1; echo "exit $?")
    got=$(printf '%s\n' "$out" | md5sum | cut -c1-32)
    want=d51dcfef893b6814cfc074ac1d0e233a
    [ -n "$js" ] && want=2191d0e088d5832977e92c9cf7426e7b
    [ "$got" = "$want" ] || fail "route --jump 100 $js under 300 MB: $(printf '%s' "$out" | tail -3)"
  done
  # Near the galaxy's core a 100-ly sphere holds more systems than a search
  # holds: a clear refusal within the limit, not an abort.
  out=$(prlimit --as=$((300 << 20)) "$cli" route 0x24 0ssr6Aex32 --jump 100 2>&1; echo "exit $?")
  case "$out" in
    *"stopped after reaching 2000000 systems, the most it holds, from 1 explored stops"*"exit 1") ;;
    *) fail "route --jump 100 in the core under 300 MB: $out" ;;
  esac
else
  echo "prlimit not found: the memory-limited route is not run"
fi

[ "$fails" -eq 0 ] && echo "route: all passed"
exit "$fails"

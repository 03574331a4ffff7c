#!/usr/bin/env bash
# kesh-cli under UndefinedBehaviorSanitizer: builds kesh-cli alone (and the
# stages it links) with clang and -fsanitize=undefined into build-ubsan, runs
# the commands whose numbers reach the edges of their types (route with the
# tiniest jumps, where the bound on jumps left is beyond any 32-bit count;
# system; near at a small radius), and fails on any report.
set -euo pipefail
cd "$(dirname "$0")/.."
# -fno-sanitize-recover: the first report ends the program with a failure.
tools/sanitiser_build.sh build-ubsan "-fsanitize=undefined -fno-sanitize-recover=all" kesh-cli

cli=build-ubsan/kesh-cli
err=$(mktemp)
trap 'rm -f "$err"' EXIT
fails=0
# want exit | arguments
while IFS='|' read -r want args; do
  # shellcheck disable=SC2086
  UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}" "$cli" $args >/dev/null 2>"$err" && rc=0 || rc=$?
  if grep -q "runtime error" "$err" || [ "$rc" != "$want" ]; then
    echo "ubsan.sh: kesh-cli $args: exit $rc (want $want)"
    cat "$err"
    fails=$((fails + 1))
  fi
done <<'RUNS'
1|route 2Abcqc3BOx42 2AbcqYdBux39 --jump 1e-9
1|route 2Abcqc3BOx42 2AbcqYdBux39 --jump 1e-300
1|route 2Abcqc3BOx42 2AbcqYdBux39 --jump 4.9e-324
1|route 2Abcqc3BOx42 2AbcqYdBux39 --jump 0.5
0|route 2Abcqc3BOx42 2AbcqYdBux39 --jump 2 --json
0|route 2Abcqc3BOx42 2Abcqc3BOx42 --jump 100
0|system 2Abcqc3BOx42
0|system 2AbcqYdBux49 --json
0|near 2Abcqc3BOx42 --radius 5
0|near 2Abcqc3BOx42 --radius 1e-6 --json
0|near 2Abcqc3BOx42 --radius 8 --habitable --limit 3
RUNS
[ "$fails" -eq 0 ] || { echo "ubsan.sh: $fails runs failed"; exit 1; }
echo "ubsan.sh: no reports"

#!/usr/bin/env bash
# Generated output must not depend on the optimisation level: kesh-cli of
# two builds must agree byte for byte on the default code, the reference
# codes and every system of one level-12 sector.
# usage: tools/compare_builds.sh BUILD_A BUILD_B
set -euo pipefail
a="$1/kesh-cli"; b="$2/kesh-cli"
codes="2Abcqc3BOx42 2AbcqdZBGx14 2AbcqdZBGx27 2AbcqdZBGx32 2AbcqdZBGx33 2AbcqYdBux39 2AbcqYdBux49 2AbcqYdBWx14 2AbcqYdBWx22"
for node in 2Abcqc3BO; do
  n=$("$a" sector "$node" --json | python3 -c 'import json,sys; print(json.load(sys.stdin)["syscnt"])')
  for i in $(seq 0 $((n - 1))); do codes="$codes ${node}x$i"; done
done
diffs=0; runs=0
for code in $codes; do
  for cmd in "report $code" "system $code --json" "bodies $code" "objects $code --json"; do
    runs=$((runs + 1))
    if ! cmp -s <("$a" $cmd 2>&1; echo "rc=$?") <("$b" $cmd 2>&1; echo "rc=$?"); then
      echo "differs between builds: kesh-cli $cmd"
      diffs=$((diffs + 1))
    fi
  done
done
for node in B0 2Abcqc3BO 2AbcqYdBu 2AbcqdZBG 2Abcq; do
  runs=$((runs + 1))
  cmp -s <("$a" sector "$node" --json 2>&1) <("$b" sector "$node" --json 2>&1) \
    || { echo "differs between builds: kesh-cli sector $node --json"; diffs=$((diffs + 1)); }
done
echo "compared $runs kesh-cli outputs between $1 and $2: $diffs differ"
[ "$diffs" -eq 0 ]

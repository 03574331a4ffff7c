#!/usr/bin/env bash
# The stages see only themselves and the stages before them: from each stage's
# include tree a header of its own stage and of the stage before it is found,
# a header of every later stage is not. Then the include graph of the sources:
# no include of a later stage, no circle of includes inside a folder.
# Usage: tests/stages_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?usage: stages_test.sh BUILD_DIR}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
cxx=$(command -v c++ || command -v g++) || { echo "no C++ compiler"; exit 77; }
read -r -a stages <<<"$(sed -n 's/^set(KESH_STAGES \(.*\))/\1/p' "$src/CMakeLists.txt")"
fails=0

empty=$(mktemp -d)
trap 'rmdir "$empty"' EXIT
visible() {  # stage, header: 0 when the header is on the stage's include path
  # Run from an empty folder: a quoted include from standard input is looked
  # for in the current folder first, which from the source root holds every stage.
  printf '#if !__has_include("%s")\n#error hidden\n#endif\n' "$2" |
    (cd "$empty" && "$cxx" -E -x c++ -I "$build/stages/$1" - >/dev/null 2>&1)
}

for ((i = 0; i < ${#stages[@]}; i++)); do
  stage=${stages[i]}
  for ((j = 0; j < ${#stages[@]}; j++)); do
    other=${stages[j]}
    header=$(cd "$src" && ls "$other"/*.h 2>/dev/null | head -1)
    [ -n "$header" ] || continue
    if ((j <= i)); then
      visible "$stage" "$header" || { echo "FAIL: $stage does not see $header"; fails=$((fails + 1)); }
    else
      ! visible "$stage" "$header" || { echo "FAIL: $stage sees $header of a later stage"; fails=$((fails + 1)); }
    fi
  done
done

python3 "$src/tools/include_graph.py" >/dev/null || { echo "FAIL: include graph"; fails=$((fails + 1)); }
[ "$fails" -eq 0 ] && echo "stages: ${#stages[@]} stages, each sees only itself and those before it"
[ "$fails" -eq 0 ]

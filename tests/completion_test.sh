#!/usr/bin/env bash
# The bash completion (deploy/kesh.bash-completion) as bash runs it: the
# script is loaded, `complete -p` names its function for every program, and
# the function is called as bash calls it on Tab, for the build's kesh-cli.
# $1 is the build directory.
set -uo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$build/kesh-cli" ] || { echo "no $build/kesh-cli"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

if [ -f /usr/share/bash-completion/bash_completion ]; then
  source /usr/share/bash-completion/bash_completion
fi
source "$src/deploy/kesh.bash-completion"
for program in kesh kesh-cli kesh-imgcat kesh-serve kesh-sweep; do
  [ "$(complete -p "$program")" = "complete -F _kesh_complete $program" ] || fail "complete -p $program"
done

# complete LINE: what Tab offers at the end of LINE, one a line, sorted.
complete_line() {
  local line=$1
  COMP_LINE=$line COMP_POINT=${#line}
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kesh_complete kesh-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

cli="$build/kesh-cli"
touch "$work/picture.png" "$work/pictures.txt"
mkdir "$work/shards"
nsys=$("$cli" sector 2Abcqc3BO --json | sed -n 's/.*"syscnt": *\([0-9]*\).*/\1/p')
children=$("$cli" sector 2Abcqc3 --children | awk '$1 ~ /^[0-7]$/ { print $2 }')
commands=$("$cli" --help | sed -n '/^Subcommands:/,$s/^  \([a-z]*\) .*/\1/p' | sort)

# line | what Tab must offer, exactly (words joined by spaces, sorted)
while IFS='|' read -r line want; do
  got=$(complete_line "$cli $line" | paste -sd' ')
  [ "$got" = "$want" ] || fail "'kesh-cli $line': got '$got', want '$want'"
done <<EOF
sy|system
ro|route
map |galaxy near sector
system 2Abcqc3BOx42 --j|--json
catalogue B0 --format |csv jsonl sqlite
catalogue B0 --format js|jsonl
catalogue B0 --depth 1|1 10 11 12
near 2Abcqc3BOx42 --type Gas|Gas\ Giant
near 2Abcqc3BOx42 --type Nic|Nickel-Iron
near 2Abcqc3BOx42 --star |A B F G K M O
serve --log-format |common json
serve --log $work/pictures|$work/pictures.txt
render 2Abcqc3BOx42 --out $work/pic|$work/picture.png $work/pictures.txt
merge $work/sh|$work/shards
system 2Abcqc3BOx4|2Abcqc3BOx4 2Abcqc3BOx40 2Abcqc3BOx41 2Abcqc3BOx42 2Abcqc3BOx43 2Abcqc3BOx44 2Abcqc3BOx45 2Abcqc3BOx46 2Abcqc3BOx47 2Abcqc3BOx48 2Abcqc3BOx49
route 2Abcqc3BOx42 2Abcqc3BOx5|2Abcqc3BOx5 2Abcqc3BOx50 2Abcqc3BOx51 2Abcqc3BOx52 2Abcqc3BOx53
sector 2Abcqc3|$(printf '%s\n' 2Abcqc3 $children | sort | paste -sd' ')
sector 2Abcqc3B|$(printf '%s\n' $children | sort | paste -sd' ')
system 2Abcqc3BOx42 |
help |$(echo $commands)
EOF

# A whole node as a code: every system of it, NODEx0 .. NODEx(N-1), and
# nothing else (the node is at the deepest level: no children).
got=$(complete_line "$cli system 2Abcqc3BO")
want=$(for ((i = 0; i < nsys; i++)); do echo "2Abcqc3BOx$i"; done | sort)
[ "$nsys" -gt 0 ] && [ "$got" = "$want" ] || fail "'system 2Abcqc3BO': $(echo $got | head -c 200)"
# The options of a command come from its help: all of them.
got=$(complete_line "$cli catalogue B0 --" | paste -sd' ')
want=$("$cli" catalogue --help | grep -o '^  \(-h,\)\{0,1\}--[a-z-]*' | sed 's/^ *\(-h,\)\{0,1\}//' | sort | paste -sd' ')
[ "$got" = "$want" ] || fail "'catalogue B0 --': got '$got', want '$want'"

[ "$fails" -eq 0 ] || { echo "$fails failed"; exit 1; }
echo "completion: ok"

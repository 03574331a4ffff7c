#!/usr/bin/env bash
# Writes the manual pages of the programs in BUILD into OUT (NAME.1.gz), made
# by help2man from each program's own --help, so that the pages say what the
# programs say; deploy/man/NAME.h2m adds what --help does not (exit status,
# environment, files, examples). kesh-cli has a page of its own for each
# command, kesh-cli-COMMAND, as its --help lists them; a command with kinds
# (map) gets the help of every kind on its page.
# Usage: deploy/make_manpages.sh BUILD OUT
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
man=$(cd "$(dirname "$0")/man" && pwd)
version=$("$build/kesh-cli" --version | sed 's/^kesh-cli //')
# The date on every page is the newest changelog entry's, not the build's.
SOURCE_DATE_EPOCH=$(date -d "$(sed -n 's/^ -- .*>  //p' "$man/../changelog" | head -1)" +%s)
export SOURCE_DATE_EPOCH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
rm -f "$out"/*.1.gz

# page NAME SUMMARY HELP-COMMAND [INCLUDE...]: NAME.1.gz from the text that
# HELP-COMMAND prints (its first word the program).
page() {
  local name=$1 summary=$2 help=$3
  shift 3
  local includes=()
  for f in "$@" "$man/$name.h2m"; do [ -f "$f" ] && includes+=(--include "$f"); done
  printf '#!/bin/sh\n[ "$1" = --version ] && exec echo "%s %s"\n%s\n' \
    "$name" "$version" "$help" >"$work/$name"
  chmod +x "$work/$name"
  help2man --no-info --section 1 --source "kesh $version" --manual "kesh manual" \
    --name "$summary" "${includes[@]}" --output "$work/$name.1" "$work/$name"
  gzip -9n <"$work/$name.1" >"$out/$name.1.gz"
}

# The summary is the first line of --help, without "program: ".
summary() { "$@" --help | head -1 | sed -e 's/^[a-z-]*: //' -e 's/\.$//'; }

cli="$build/kesh-cli"
commands=$("$cli" --help | sed -n '/^Subcommands:/,$s/^  \([a-z][a-z-]*\) .*/\1/p' | grep -vx help)
see_also=$(for c in $commands; do printf '.BR kesh\\-cli\\-%s (1),\n' "$c"; done)
printf '[SEE ALSO]\n.BR kesh (1),\n%s\n.BR kesh\\-sweep (1)\n' "$see_also" >"$work/see-cli.h2m"
printf '[SEE ALSO]\n.BR kesh\\-cli (1)\n' >"$work/see-cmd.h2m"

page kesh "$(summary "$build/kesh")" "'$build/kesh' \"\$@\""
page kesh-imgcat "$(summary "$build/kesh-imgcat")" "'$build/kesh-imgcat' \"\$@\""
page kesh-serve "$(summary "$build/kesh-serve" | head -1 | sed 's/;$//')" "'$build/kesh-serve' \"\$@\""
if [ -x "$build/kesh-sweep" ]; then
  page kesh-sweep "$(summary "$build/kesh-sweep")" "'$build/kesh-sweep' \"\$@\""
fi
page kesh-cli "$(summary "$cli")" "'$cli' \"\$@\"" "$man/kesh-cli-common.h2m" "$work/see-cli.h2m"
for c in $commands; do
  kinds=$("$cli" "$c" --help | sed -n '/^Subcommands:/,$s/^  \([a-z][a-z-]*\) .*/\1/p')
  if [ -z "$kinds" ]; then
    help="'$cli' $c \"\$@\""
  else  # each kind's help after the command's own, headed by its usage
    for k in $kinds; do
      echo
      "$cli" "$c" "$k" --help | sed -e 1d -e 's/^Usage: \(.*\)/\1:/' -e '/^Options:$/d' -e '/^Positionals:$/d'
    done >"$work/$c-kinds.txt"
    help="'$cli' $c \"\$@\"; [ \"\$1\" = --help ] && cat '$work/$c-kinds.txt'"
  fi
  page "kesh-cli-$c" "$("$cli" "$c" --help | head -1)" "$help" "$man/kesh-cli-common.h2m" "$work/see-cmd.h2m"
done

#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: kesh, kesh-cli and kesh-imgcat
# land in bin/ and run from there, moved away from the build (font compiled
# in, nothing read from the source or build tree); kesh's log goes beside it,
# or to $XDG_STATE_HOME/kesh/ when it cannot be written there. $1 is the build
# directory.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.txt" || fail "install failed"
# Moved after installing: the programs depend on no path of the install.
mv "$work/prefix" "$work/moved"
bin="$work/moved/bin"
for p in kesh kesh-cli kesh-serve kesh-imgcat; do [ -x "$bin/$p" ] || fail "no $p in bin/"; done
# Every program that was built is installed (kesh-sweep only where MPI is).
if [ -x "$build/kesh-sweep" ]; then [ -x "$bin/kesh-sweep" ] || fail "kesh-sweep was built but not installed"; fi
cd "$work"

[ "$("$bin/kesh" --version)" = "$("$build/kesh" --version)" ] || fail "kesh --version"
"$bin/kesh-cli" system 2Abcqc3BOx42 >installed.txt
"$build/kesh-cli" system 2Abcqc3BOx42 >built.txt
cmp -s installed.txt built.txt || fail "kesh-cli system differs from the build's"
# The picture needs the built-in font.
"$bin/kesh-cli" render 2Abcqc3BOx42 --out installed.png
"$build/kesh-cli" render 2Abcqc3BOx42 --out built.png
cmp -s installed.png built.png || fail "kesh-cli render differs from the build's"
image=$(ls "$src"/tests/images/decode/*.png | head -1)
"$bin/kesh-imgcat" "$image" >installed.pam
"$build/kesh-imgcat" "$image" >built.pam
cmp -s installed.pam built.pam || fail "kesh-imgcat differs from the build's"

# kesh without a display ends with its reason in the log beside it ...
rc=0
env -u DISPLAY -u SDL_VIDEODRIVER XDG_STATE_HOME="$work/state" "$bin/kesh" 2>/dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "kesh without a display: exit code $rc"
grep -q "the display cannot be created" "$bin/kesh.log" || fail "no kesh.log beside kesh"
[ ! -e "$work/state/kesh/kesh.log" ] || fail "the state directory was used"
# ... and in the state directory when kesh.log cannot be written there
# (a directory in its place: unwritable even for root).
rm "$bin/kesh.log" && mkdir "$bin/kesh.log"
rc=0
env -u DISPLAY -u SDL_VIDEODRIVER XDG_STATE_HOME="$work/state" "$bin/kesh" 2>/dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "kesh without a display: exit code $rc"
grep -q "the display cannot be created" "$work/state/kesh/kesh.log" ||
  fail "no kesh.log in \$XDG_STATE_HOME/kesh"
echo "install: ok"

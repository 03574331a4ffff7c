#!/usr/bin/env bash
# The Debian packages as a person installs them: made by cpack from the
# optimised build, checked by lintian (no error; each warning either gone or
# named with its reason in deploy/lintian-accepted.txt), installed into this
# machine with dpkg -i, used (kesh-cli, its manual page and completion, the
# Python module from another folder, a C program built with pkg-config, the
# systemd unit), then removed with dpkg -r: nothing of them is left.
# Needs root (CI runs as root). $1 is the build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "not root: the packages are not installed here"; exit 77; }
for tool in dpkg cpack lintian man systemd-analyze pkg-config cc; do
  command -v "$tool" >/dev/null || { echo "no $tool (bash tools/deps.sh --test)"; exit 77; }
done
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" ||
  { echo "the packages are made from the optimised build only"; exit 77; }
[ -f "$build/CPackConfig.cmake" ] || { echo "no CPackConfig.cmake in $build"; exit 77; }

work=$(mktemp -d)
installed=()
cleanup() {
  [ ${#installed[@]} -eq 0 ] || dpkg --purge "${installed[@]}" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Made from this build tree, into a folder of the test's own.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/packages" >cpack.txt 2>&1) ||
  { cat "$work/cpack.txt"; fail "cpack"; }
mapfile -t debs < <(ls "$work"/packages/*.deb)
names=()
for deb in "${debs[@]}"; do names+=("$(dpkg-deb -f "$deb" Package)"); done
echo "packages: ${names[*]}"
for want in kesh libkesh0 libkesh-dev; do
  printf '%s\n' "${names[@]}" | grep -qx "$want" || fail "no package $want"
done
if [ -d "$build/python/kesh" ]; then
  printf '%s\n' "${names[@]}" | grep -qx python3-kesh || fail "the Python module was built but has no package"
fi
# A machine that has kesh installed already keeps it: this test removes
# what it installs, so it does not run there.
for name in "${names[@]}"; do
  if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'installed$'; then
    echo "$name is installed on this machine: remove it (dpkg -r $name) to run this test"
    exit 77
  fi
done

version=$(sed -n 's/^kesh-cli //p' < <("$build/kesh-cli" --version))
for deb in "${debs[@]}"; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb: version $(dpkg-deb -f "$deb" Version), not $version"
done
# Dependencies come from the libraries linked.
dpkg-deb -f "$work"/packages/kesh_*.deb Depends | grep -q 'libc6' || fail "kesh: no dependency on libc6"
dpkg-deb -f "$work"/packages/libkesh-dev_*.deb Depends | grep -q "libkesh0 (= $version)" ||
  fail "libkesh-dev does not depend on libkesh0 of its version"

# lintian: no error, and no warning that deploy/lintian-accepted.txt does not
# name with its reason.
lintian --no-tag-display-limit --suppress-tags-from-file "$src/deploy/lintian-accepted.txt" \
  --fail-on error,warning "${debs[@]}" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt"; fail "lintian"; }
grep -E '^[EW]: ' "$work/lintian.txt" && fail "lintian reports the lines above"

dpkg -i "${debs[@]}" >"$work/dpkg-i.txt" 2>&1 || { cat "$work/dpkg-i.txt"; installed=("${names[@]}"); fail "dpkg -i"; }
installed=("${names[@]}")
files=$(dpkg -L "${names[@]}" | sort -u)

cd "$work"
[ "$(command -v kesh-cli)" = /usr/bin/kesh-cli ] || fail "kesh-cli is not /usr/bin/kesh-cli"
[ "$(env -i PATH=/usr/bin:/bin kesh-cli --version)" = "kesh-cli $version" ] || fail "kesh-cli --version"
env -i PATH=/usr/bin:/bin kesh-cli system 2Abcqc3BOx42 | cmp -s - <("$build/kesh-cli" system 2Abcqc3BOx42) ||
  fail "the installed kesh-cli answers otherwise than the build's"
for page in kesh kesh-cli kesh-cli-system kesh-cli-serve kesh-serve kesh-imgcat; do
  case $(man -w "$page" 2>&1) in
    /usr/share/man/man1/"$page".1.gz) ;;
    *) fail "man -w $page: $(man -w "$page" 2>&1)" ;;
  esac
done
MANWIDTH=80 man kesh-cli-catalogue 2>/dev/null | grep -q -- '--format' || fail "man kesh-cli-catalogue has no --format"

if printf '%s\n' "${names[@]}" | grep -qx python3-kesh; then
  name=$(env -u PYTHONPATH /usr/bin/python3 -c \
    "import kesh; print(kesh.__file__); print(kesh.Universe().system('2Abcqc3BOx42').planets[0].display_name)") ||
    fail "python3 -c 'import kesh'"
  case $name in /usr/lib/python3/dist-packages/kesh/__init__.py$'\n'Una) ;; *) fail "python: $name" ;; esac
fi

# A C program built against the installed library, found by pkg-config alone.
env -u PKG_CONFIG_PATH pkg-config --exists kesh || fail "pkg-config does not know kesh"
cc -o example "$src/examples/c/kesh_example.c" $(env -u PKG_CONFIG_PATH pkg-config --cflags --libs kesh) ||
  fail "the example does not build with pkg-config"
env -u LD_LIBRARY_PATH ./example >example.txt || fail "the example failed"
grep -q "^2Abcqc3BOx42: 2 star(s)" example.txt || fail "example: $(head -1 example.txt)"

# The unit: installed, verified (its manual page too), enabled nowhere.
unit=$(printf '%s\n' "$files" | grep '/systemd/system/kesh-serve.service$') || fail "no kesh-serve.service"
systemd-analyze verify "$unit" >verify.txt 2>&1 || { cat verify.txt; fail "systemd-analyze verify $unit"; }
[ ! -s verify.txt ] || { cat verify.txt; fail "systemd-analyze has remarks on $unit"; }
! ls /etc/systemd/system/*.wants/kesh-serve.service >/dev/null 2>&1 || fail "the unit was enabled"

# The completion loads as bash-completion loads it, by the command's name.
for program in kesh kesh-cli kesh-imgcat kesh-serve; do
  line=$(bash -c "source /usr/share/bash-completion/bash_completion; __load_completion $program; complete -p $program") ||
    fail "no completion for $program"
  [ "$line" = "complete -F _kesh_complete $program" ] || fail "completion of $program: $line"
done

# dpkg -r takes every file; the purge that follows leaves dpkg no record.
dpkg -r "${names[@]}" >"$work/dpkg-r.txt" 2>&1 || { cat "$work/dpkg-r.txt"; fail "dpkg -r"; }
left=""
while IFS= read -r f; do
  [ -e "$f" ] && [ ! -d "$f" ] && left+="$f "
done <<<"$files"
[ -z "$left" ] || fail "left after dpkg -r: $left"
[ ! -e /usr/lib/python3/dist-packages/kesh ] || fail "left after dpkg -r: /usr/lib/python3/dist-packages/kesh"
[ ! -e /usr/share/doc/kesh ] || fail "left after dpkg -r: /usr/share/doc/kesh"
dpkg --purge "${names[@]}" >/dev/null 2>&1 || fail "dpkg --purge"
installed=()
for name in "${names[@]}"; do
  ! dpkg-query -W "$name" >/dev/null 2>&1 || fail "dpkg still knows $name"
done
echo "package: ok"

#!/usr/bin/env bash
# The library as another project uses it: `cmake --install` into a fresh
# prefix, then the C example built with find_package(kesh) and with
# pkg-config, and the Python module imported from another folder with
# PYTHONPATH as docs/python.md says. $1 is the build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
[ -e "$build/libkesh.so" ] || { echo "libkesh not built in $build"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.txt" || fail "install failed"
prefix="$work/prefix"
[ -f "$prefix/include/kesh/kesh.h" ] || fail "no include/kesh/kesh.h"
lib=$(dirname "$(find "$prefix" -name 'libkesh.so.0' | head -1)")
[ -n "$lib" ] || fail "no libkesh.so.0"
# Nothing but the kesh_* functions leaves the library.
others=$(nm -D --defined-only "$lib/libkesh.so" | awk '$2 == "T" || $2 == "D" || $2 == "B" {print $3}' | grep -v '^kesh_' || true)
[ -z "$others" ] || fail "libkesh exports more than kesh_*: $(echo $others | head -c 200)"

# find_package(kesh) gives kesh::kesh.
cmake -S "$src/examples/c" -B "$work/example" -DCMAKE_PREFIX_PATH="$prefix" >"$work/example.txt" 2>&1 ||
  { cat "$work/example.txt"; fail "the example does not configure"; }
cmake --build "$work/example" >>"$work/example.txt" 2>&1 || { cat "$work/example.txt"; fail "the example does not build"; }
LD_LIBRARY_PATH="$lib" "$work/example/kesh_example" >"$work/example.out" || fail "the example failed"
grep -q "^2Abcqc3BOx42: 2 star(s)" "$work/example.out" || fail "example: $(head -1 "$work/example.out")"
grep -q "^  Una: " "$work/example.out" || fail "example: no planet Una"
grep -q "systems with habitable worlds within 20 ly" "$work/example.out" || fail "example: no near list"
# A code that names nothing: the message of kesh_last_error, a failure.
rc=0
LD_LIBRARY_PATH="$lib" "$work/example/kesh_example" 2Abcqc3BOx9999 2>"$work/err.txt" >/dev/null || rc=$?
[ "$rc" -eq 1 ] && grep -q "no system for code '2Abcqc3BOx9999'" "$work/err.txt" || fail "example with a bad code: rc $rc"
rc=0
LD_LIBRARY_PATH="$lib" "$work/example/kesh_example" 2abcqc3BOx42 2>"$work/suggest.txt" >/dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "example with a code typed wrong: rc $rc"
# Every line docs/library.md shows the example printing (its n-th bare
# output block) is a line it prints.
shown() {
  awk -v want="$1" '/^```/ { if (inb) { inb = 0; next } inb = 1; bare = ($0 == "```"); if (bare) k++; next }
    inb && bare && k == want && $0 != "..." { print }' "$src/docs/library.md"
}
check_shown() {
  local n=0
  while IFS= read -r line; do
    grep -qxF -- "$line" "$2" || fail "docs/library.md shows '$line', the example does not print it"
    n=$((n + 1))
  done < <(shown "$1")
  [ "$n" -gt 2 ] || fail "docs/library.md: no output block $1"
}
check_shown 1 "$work/example.out"
check_shown 2 "$work/suggest.txt"

# pkg-config, the prefix found from the file's place.
if command -v pkg-config >/dev/null; then
  flags=$(PKG_CONFIG_PATH="$lib/pkgconfig" pkg-config --cflags --libs kesh) || fail "pkg-config kesh"
  cc -o "$work/example_pc" "$src/examples/c/kesh_example.c" $flags || fail "the example does not build with pkg-config"
  LD_LIBRARY_PATH="$lib" "$work/example_pc" | cmp -s - "$work/example.out" || fail "pkg-config example differs"
fi

# Python, from another folder.
site=$(find "$prefix" -type d -name kesh -path '*-packages/*' | head -1)
if [ -n "$site" ]; then
  py=$(sed -n 's/^Python3_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt")
  cd "$work"
  name=$(PYTHONPATH="$(dirname "$site")" "${py:-python3}" -c \
    "import kesh; print(kesh.Universe().system('2Abcqc3BOx42').planets[0].display_name)") || fail "python import"
  [ "$name" = "Una" ] || fail "python printed '$name'"
  [ -f "$site/__init__.pyi" ] && [ -f "$site/py.typed" ] || fail "no type stubs installed"
else
  echo "no Python module installed (not built): the Python part is left out"
fi
echo "library install: ok"

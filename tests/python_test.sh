#!/usr/bin/env bash
# The Python module kesh under pytest (tests/python/), with Debian's Python
# that it was built for. Skipped (77) when the build has no module.
# Usage: tests/python_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?usage: python_test.sh BUILD_DIR}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
ls "$build"/python/kesh/_kesh*.so >/dev/null 2>&1 || { echo "no Python module in $build"; exit 77; }
py=$(sed -n 's/^Python3_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt")
"${py:-python3}" -c "import pytest, pandas" 2>/dev/null || { echo "no pytest or pandas for ${py:-python3}"; exit 77; }
cd "$src/tests/python"
PYTHONPATH="$build/python" KESH_CLI="$build/kesh-cli" "${py:-python3}" -m pytest -q -p no:cacheprovider .

#!/usr/bin/env bash
# The HTTP server, really started on 127.0.0.1 on a free port, against the
# kesh-cli binary: tests/serve/test_*.py under Debian's pytest.
# Usage: tests/serve_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?usage: serve_test.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
/usr/bin/python3 -c 'import pytest' 2>/dev/null || { echo "no pytest for /usr/bin/python3"; exit 77; }
[ -x "$build/kesh-cli" ] || { echo "no $build/kesh-cli"; exit 77; }
cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
KESH_CLI="$build/kesh-cli" /usr/bin/python3 -m pytest -q -p no:cacheprovider "$here/serve"

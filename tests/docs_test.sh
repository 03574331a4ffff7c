#!/usr/bin/env bash
# The examples of README.md and docs/ print what they show, and every SQL
# example of docs/catalogue.md runs and gives rows (tools/doc_examples.py).
# Usage: tests/docs_test.sh BUILD_DIR
set -uo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
[ -x "${1:?usage: docs_test.sh BUILD_DIR}/kesh-cli" ] || { echo "no kesh-cli in $1"; exit 77; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed"; exit 77; }
exec python3 "$src/tools/doc_examples.py" "$1"

#!/usr/bin/env bash
# deploy/nginx.conf as shipped, on Debian's nginx in front of three real
# kesh-cli serve instances on loopback ports: tests/deploy/test_nginx.py
# under Debian's pytest. Usage: tests/nginx_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?usage: nginx_test.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
/usr/bin/python3 -c 'import pytest' 2>/dev/null || { echo "no pytest for /usr/bin/python3"; exit 77; }
[ -x /usr/sbin/nginx ] || { echo "no /usr/sbin/nginx (tools/deps.sh --test installs it)"; exit 77; }
[ -x "$build/kesh-cli" ] || { echo "no $build/kesh-cli"; exit 77; }
cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
KESH_CLI="$build/kesh-cli" KESH_NGINX_CONF="$here/../deploy/nginx.conf" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "$here/deploy"

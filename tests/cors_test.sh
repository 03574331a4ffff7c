#!/usr/bin/env bash
# The API called from a page of another origin in real headless Chromium:
# `kesh-cli serve` on one free loopback port, the page (tests/cors/page.html)
# served by Python's http.server on another; tests/cors_test.py drives it.
# $1 is the build directory; exit 77 when the browser parts are missing.
set -uo pipefail
build=$(cd "${1:?usage: cors_test.sh BUILD_DIR}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
py=/usr/bin/python3
for need in /usr/bin/chromium /usr/bin/chromedriver /usr/bin/curl; do
  [ -x "$need" ] || { echo "no $need"; exit 77; }
done
"$py" -c "import selenium" 2>/dev/null || { echo "no python3-selenium"; exit 77; }

work=$(mktemp -d)
server=0
pages=0
cleanup() {
  for p in "$server" "$pages"; do
    if [ "$p" -ne 0 ]; then kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

free_port() { "$py" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port=$(free_port)
"$build/kesh-cli" serve --host 127.0.0.1 --port "$port" --threads 1 >"$work/serve.log" 2>&1 &
server=$!
page_port=$(free_port)
"$py" -m http.server "$page_port" --bind 127.0.0.1 --directory "$src/tests/cors" >"$work/pages.log" 2>&1 &
pages=$!
for url in "http://127.0.0.1:$port/healthz" "http://127.0.0.1:$page_port/page.html"; do
  for _ in $(seq 100); do
    curl -sf "$url" -o /dev/null && break
    sleep 0.1
  done
done
shots=${KESH_SHOTS:-$work}
timeout 300 "$py" "$src/tests/cors_test.py" "http://127.0.0.1:$port" "http://127.0.0.1:$page_port" "$shots"

#!/usr/bin/env bash
# The explorer in real headless Chromium: starts `kesh-cli serve` on
# 127.0.0.1 on a free port and drives the page with tests/explorer_test.py
# (Debian's python3 and its selenium). Screenshots go to $KESH_SHOTS when
# set (docs/ keeps the ones the README shows), else to a temporary directory.
# $1 is the build directory; $2 the page test (tests/explorer_test.py when
# not given); exit 77 when the browser parts are missing.
set -uo pipefail
build=$(cd "${1:?usage: explorer_test.sh BUILD_DIR}" && pwd)
src=$(cd "$(dirname "$0")/.." && pwd)
py=/usr/bin/python3
[ -x /usr/bin/chromium ] && [ -x /usr/bin/chromedriver ] || { echo "no chromium or chromedriver"; exit 77; }
"$py" -c "import selenium" 2>/dev/null || { echo "no python3-selenium"; exit 77; }
command -v curl >/dev/null || { echo "no curl"; exit 77; }
"$build/kesh-cli" serve --help >/dev/null 2>&1 || { echo "kesh-cli has no serve command in this build"; exit 77; }

work=$(mktemp -d)
server=0
cleanup() {
  if [ "$server" -ne 0 ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

port=$("$py" -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
"$build/kesh-cli" serve --host 127.0.0.1 --port "$port" >"$work/serve.log" 2>&1 &
server=$!
base="http://127.0.0.1:$port"
for _ in $(seq 100); do
  curl -sf "$base/api/v1/openapi.json" -o /dev/null && break
  kill -0 "$server" 2>/dev/null || { echo "FAIL: kesh-cli serve did not start"; cat "$work/serve.log"; exit 1; }
  sleep 0.1
done

shots=${KESH_SHOTS:-$work/shots}
mkdir -p "$shots"
# The page test ends by stopping the server itself, to see the page say so.
timeout 900 "$py" "$src/tests/${2:-explorer_test.py}" "$base" "$build/kesh-cli" "$server" "$shots"
rc=$?
# Screenshots kept (KESH_SHOTS) are made small: 960 pixels wide, 256 colours.
if [ -n "${KESH_SHOTS:-}" ] && command -v convert >/dev/null; then
  for f in "$shots"/explorer-*.png; do convert "$f" -resize 960x -strip -dither FloydSteinberg -colors 256 PNG8:"$f"; done
fi
exit $rc

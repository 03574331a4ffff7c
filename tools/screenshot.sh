#!/usr/bin/env bash
# Takes docs/screenshot.png: the test picture of build/display_probe (drawn
# with the primitives and the built-in font) in a real window under Xvfb.
#   tools/screenshot.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/screenshot.png}
mkdir -p "$(dirname "$out")"
source tools/xwindow.sh
probe_pid=""
xw_xvfb_pid=""
stop() {
  [ -n "$probe_pid" ] && { kill "$probe_pid" 2>/dev/null || true; wait "$probe_pid" 2>/dev/null || true; }
  [ -n "$xw_xvfb_pid" ] && kill "$xw_xvfb_pid" 2>/dev/null || true
}
trap stop EXIT
xw_start_x 1280x1024 "$(mktemp)" || { echo "Xvfb did not start"; exit 1; }
"$build/display_probe" --seconds 10 >/dev/null &
probe_pid=$!
wid=$(xw_find_window)
[ -n "$wid" ] || { echo "no window"; exit 1; }
xdotool mousemove --window "$wid" 300 400
sleep 3
import -window "$wid" "$out"
echo "wrote $out"

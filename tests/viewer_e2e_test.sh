#!/usr/bin/env bash
# The viewer in a real X server: window, picture, keys, mouse, log and exit.
# $1 is the build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in Xvfb xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run tools/deps.sh"; exit 1; }
done
work=$(mktemp -d)
source "$(dirname "$0")/../tools/xwindow.sh"
kesh_pid=""
xw_xvfb_pid=""
cleanup() {
  [ -n "$kesh_pid" ] && kill "$kesh_pid" 2>/dev/null || true
  [ -n "$xw_xvfb_pid" ] && kill "$xw_xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
xw_start_x 1280x1024 "$work/xvfb.log" || { echo "FAIL: no X server"; exit 1; }

# The program runs from a copy beside its own log.
mkdir -p "$work/bin"
cp "$build/kesh" "$work/bin/kesh"

fail() { echo "FAIL: $*"; cp "$work"/*.ppm /tmp/ 2>/dev/null; exit 1; }

# Waits for the window and prints its id.
window_of() {
  local id
  id=$(xw_find_window)
  [ -n "$id" ] && echo "$id"
}

shot() {  # window id, file
  import -window "$1" -depth 8 "$2"
}

# pixel checks on a screenshot: python3 reads the PPM that import writes.
check() {  # ppm, python expression over px(x, y) -> (r, g, b), W, H
  python3 - "$1" "$2" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
W, H = int(parts[1]), int(parts[2])
raw = parts[4]
def px(x, y):
    i = (y * W + x) * 3
    return tuple(raw[i:i + 3])
def count(colour, x0=0, y0=0, x1=None, y1=None):
    x1 = W if x1 is None else x1
    y1 = H if y1 is None else y1
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if px(x, y) == colour)
ok = eval(sys.argv[2])
sys.exit(0 if ok else 1)
PY
}

# status_is PPM TEXT: the status line of the screenshot is TEXT as the
# built-in font draws it (red pixels in the same places).
status_is() {
  "$build/text_probe" "$2" 800 800 10 760 "$work/probe.png"
  convert "$work/probe.png" -depth 8 "$work/probe.ppm"
  python3 - "$1" "$work/probe.ppm" <<'PY' || fail "status line differs from $2"
import sys
def load(p):
    d = open(p, 'rb').read(); parts = d.split(maxsplit=4)
    return int(parts[1]), int(parts[2]), parts[4]
W, H, a = load(sys.argv[1]); _, _, b = load(sys.argv[2])
for y in range(758, 775):
    for x in range(0, 260):
        i = (y * W + x) * 3
        if (a[i:i+3] == b'\xff\0\0') != (b[i:i+3] == b'\xff\0\0'):
            sys.exit(1)
PY
}

# Waits at most 20 s for kesh to end; its exit status, 124 when it did not.
wait_kesh() {
  for _ in $(seq 200); do
    kill -0 "$kesh_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$kesh_pid" 2>/dev/null; then kill "$kesh_pid"; wait "$kesh_pid" 2>/dev/null; return 124; fi
  wait "$kesh_pid"
}

start_kesh() {  # code...
  (cd "$work" && exec "$work/bin/kesh" "$@" >"$work/out.txt" 2>"$work/err.txt") &
  kesh_pid=$!
}

end_kesh() {  # window id: Esc ends with exit code 0
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key Escape
  local rc=0
  wait_kesh || rc=$?
  kesh_pid=""
  [ "$rc" -eq 0 ] || fail "kesh ended with $rc after Esc"
}

YELLOW="(255, 255, 0)"; GREEN="(0, 255, 0)"; RING="(110, 255, 110)"; WHITE="(255, 255, 255)"
RED="(255, 0, 0)"; LABEL="(200, 200, 200)"

# 1. The default system.
start_kesh
win=$(window_of) || fail "no Wanderel window"
sleep 1.5
shot "$win" "$work/a.ppm"
check "$work/a.ppm" "W == 800 and H == 800" || fail "window is not 800x800"
check "$work/a.ppm" "count($YELLOW) > 100" || fail "no yellow orbit paths"
check "$work/a.ppm" "count($GREEN) > 8" || fail "no green bodies"
check "$work/a.ppm" "count($RED, 300, 0, 500, 14) > 20" || fail "no system name at the top"
# The status line, compared with the same text drawn by the font.
status_is "$work/a.ppm" "T=1X (T/R changes)"
# The ring round the mouse.
xdotool mousemove --window "$win" 600 600
sleep 0.5
shot "$win" "$work/b.ppm"
check "$work/b.ppm" "count($RING, 480, 480, 720, 720) > 100" || fail "no ring round the mouse"
# r twice: the time scale is 0.01.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key r
xdotool key r
sleep 0.5
shot "$win" "$work/c.ppm"
status_is "$work/c.ppm" "T=0.01X (T/R changes)"
# The mouse on a planet: its place comes from kesh-cli at the start time
# (the bodies move only seconds of simulated time meanwhile).
pos=$("$build/kesh-cli" objects 2Abcqc3BOx42 --json | python3 -c '
import json, sys
objs = json.load(sys.stdin)
mpp = 2991957413820 / 400
for o in objs:
    if o["kind"] == 1:
        x = round(400 + o["pos"][0] / mpp); y = round(400 + o["pos"][1] / mpp)
        if 20 < x < 780 and 60 < y < 740:
            print(x, y); break
')
[ -n "$pos" ] || fail "no planet on the screen"
set -- $pos
xdotool mousemove --window "$win" "$1" "$2"
sleep 0.2
xdotool mousemove --window "$win" "$1" "$2"
sleep 0.6
shot "$win" "$work/d.ppm"
check "$work/d.ppm" "px(10, 10) == $WHITE and px(210, 10) == $WHITE and px(300, 10) == $WHITE" \
  || fail "no fact boxes with the mouse on a planet"
# KESH_SHOTS_DIR keeps the picture with the fact boxes (the README's).
[ -n "${KESH_SHOTS_DIR:-}" ] && convert "$work/d.ppm" "$KESH_SHOTS_DIR/viewer.png"
# l and b: the bodies' names in grey beside them, a white scale bar at the
# bottom right; pressed again, both go. KESH_SHOTS_DIR keeps the picture.
xdotool mousemove --window "$win" 400 790
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key l
xdotool key b
for _ in 1 2 3 4 5; do xdotool key z; done  # the planets and moons fill the window
sleep 0.6
shot "$win" "$work/f.ppm"
check "$work/f.ppm" "count($LABEL) > 40" || fail "no body names after l"
check "$work/f.ppm" "count($WHITE, 560, 740, 790, 790) > 40" || fail "no scale bar after b"
[ -n "${KESH_SHOTS_DIR:-}" ] && convert "$work/f.ppm" "$KESH_SHOTS_DIR/viewer-labels.png"
xdotool key l
xdotool key b
sleep 0.6
shot "$win" "$work/g.ppm"
check "$work/g.ppm" "count($LABEL) == 0 and count($WHITE, 560, 740, 790, 790) == 0" \
  || fail "names or scale bar still shown after l and b again"
end_kesh "$win"
grep -q '^Starting$' "$work/out.txt" || fail "no Starting line on standard output"
[ "$(sed -n '2,9p' "$work/out.txt" | wc -l)" -eq 8 ] || fail "fewer than eight distance lines"
grep -q ':\[msg       \]:Starting' "$work/bin/kesh.log" || fail "kesh.log lacks the Starting line"

# 2. Another code, ended by Alt+s.
start_kesh 2AbcqYdBux49
win=$(window_of) || fail "no window for 2AbcqYdBux49"
sleep 1
shot "$win" "$work/e.ppm"
check "$work/e.ppm" "count($YELLOW) > 50 and count($GREEN) > 4" || fail "2AbcqYdBux49 not drawn"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool keydown Alt_L key s keyup Alt_L
rc=0; wait_kesh || rc=$?; kesh_pid=""
[ "$rc" -eq 0 ] || fail "Alt+s ended kesh with $rc"

# 3. A code that names nothing.
rc=0
(cd "$work" && "$work/bin/kesh" 2Abcqc3BOx9999 >"$work/out2.txt" 2>&1) || rc=$?
[ "$rc" -eq 1 ] || fail "a wrong code ended with $rc, not 1"
grep -q '^Error: No initial star$' "$work/out2.txt" || fail "no 'Error: No initial star'"
echo "viewer end-to-end: ok"

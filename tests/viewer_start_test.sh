#!/usr/bin/env bash
# The viewer's start where the display is missing or unsteady: no display at
# all (no text-art fallback; SDL's reason and the hint on standard error and
# in kesh.log; exit code 1), an X server that refuses the connection, and a
# bare X server that resets whenever its last client leaves (ten starts in a
# row, each must open the window). $1 is the build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/../tools/xwindow.sh"
xw_session Xvfb xdotool xwininfo
fail() { echo "FAIL: $*"; for f in "$work"/*.txt; do echo "== $f"; cat "$f"; done; exit 1; }

mkdir -p "$work/bin"
cp "$build/kesh" "$work/bin/kesh"

# 1. No display, no driver asked for: SDL's terminal drivers would draw the
# window as text art and hold the terminal; kesh ends at once instead.
rc=0
env -u DISPLAY -u SDL_VIDEODRIVER TERM=xterm timeout 20 "$work/bin/kesh" \
  >"$work/out.txt" 2>"$work/err.txt" </dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "no display: exit code $rc, not 1"
grep -q '^kesh: the display cannot be created: No available video device (DISPLAY is not set)$' \
  "$work/err.txt" || fail "no reason on standard error"
grep -q "kesh-cli report CODE" "$work/err.txt" || fail "no hint on standard error"
[ ! -s "$work/out.txt" ] || fail "standard output is not empty"
grep -q ':\[msg       \]:kesh: the display cannot be created: No available video device' \
  "$work/bin/kesh.log" || fail "no reason in kesh.log"
grep -q "kesh-cli render CODE" "$work/bin/kesh.log" || fail "no hint in kesh.log"

# 2. The x11 driver asked for, and a display number where no server listens.
n=$((700 + $$ % 200))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
rc=0
SDL_VIDEODRIVER=x11 DISPLAY=":$n" timeout 20 "$work/bin/kesh" >"$work/out.txt" 2>"$work/err.txt" || rc=$?
[ "$rc" -eq 1 ] || fail "refused X server: exit code $rc, not 1"
grep -q "^kesh: the display cannot be created: .*(cannot connect to the X server :$n)$" \
  "$work/err.txt" || fail "no reason for the refused X server"

# 3. A bare X server (it resets when its last client leaves): ten starts in a
# row, each ended by Esc as soon as the window is up.
xw_start_x 1024x768 "$work/xvfb.log" reset || fail "no X server"
for i in $(seq 10); do
  (cd "$work" && exec "$work/bin/kesh" >"$work/out.txt" 2>"$work/err.txt") &
  kesh_pid=$!
  # "Starting" is printed once the window exists; no other X client may
  # connect before (its leaving would reset the server mid-start).
  for _ in $(seq 200); do
    grep -q '^Starting$' "$work/out.txt" 2>/dev/null && break
    kill -0 "$kesh_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q '^Starting$' "$work/out.txt" || fail "start $i: no window"
  win=$(xw_find_window)
  [ -n "$win" ] || fail "start $i: no Wanderel window"
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key Escape
  rc=0
  for _ in $(seq 200); do kill -0 "$kesh_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$kesh_pid" 2>/dev/null && { kill "$kesh_pid"; fail "start $i: Esc did not end kesh"; }
  wait "$kesh_pid" || rc=$?
  kesh_pid=""
  [ "$rc" -eq 0 ] || fail "start $i: exit code $rc after Esc"
done
echo "viewer start: ok"

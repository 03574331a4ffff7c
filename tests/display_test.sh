#!/usr/bin/env bash
# The real window under Xvfb: caption, placement and fitting, key and mouse
# events as the event handler receives them, and frame pacing at 20 frames a
# second. Drives build/display_probe; the build directory is $1.
set -euo pipefail
build=${1:?build directory}
probe="$build/display_probe"
[ -x "$probe" ] || { echo "no $probe"; exit 1; }
for tool in Xvfb xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (tools/deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
probe_pid=""
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- DISPLAY=${DISPLAY:-} Xvfb ${xvfb_pid:-none}: $(kill -0 "${xvfb_pid:-0}" 2>/dev/null && echo running || echo gone)"
  if [ -n "$probe_pid" ] && ! kill -0 "$probe_pid" 2>/dev/null; then
    wait "$probe_pid" 2>/dev/null && echo "probe ended with 0" || echo "probe ended with $?"
    probe_pid=""
  fi
  tail -5 "$work/xvfb.log" 2>/dev/null || true
  echo "--- probe output"
  grep -v '^frame' "$work/out" 2>/dev/null | head -40
  exit 1
}

source "$(dirname "$0")/../tools/xwindow.sh"

# start_x WIDTHxHEIGHT: a fresh X server of that size.
start_x() {
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  xw_start_x "$1" "$work/xvfb.log" || fail "Xvfb did not start"
  xvfb_pid=$xw_xvfb_pid
}

# start_probe SECONDS: the probe's window, its id in $wid.
start_probe() {
  : >"$work/out"
  "$probe" --seconds "$1" >"$work/out" 2>&1 &
  probe_pid=$!
  wid=$(xw_find_window)
  [ -n "$wid" ] || fail "no window whose caption starts with Wanderel"
}

caption() { xprop -id "$wid" WM_NAME | sed -n 's/^WM_NAME([A-Z_0-9]*) = "\(.*\)"$/\1/p'; }
geometry() { xwininfo -id "$wid" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
  /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}'; }
expect_event() { grep -qx "event $1" "$work/out" || fail "no event '$1'"; }

# --- A desktop with room for 800 x 800: kept, top edge, centred ----------------
start_x 1280x1024
start_probe 120  # ended by Esc below
case "$(caption)" in Wanderel*) ;; *) fail "caption '$(caption)'" ;; esac
[ "$(geometry)" = "240 0 800 800" ] || fail "window at/size $(geometry), want 240 0 800 800"

xdotool windowfocus --sync "$wid"
sleep 0.2
xdotool key r
xdotool keydown Alt_L key s keyup Alt_L
xdotool mousemove --window "$wid" 10 20
sleep 0.3
xdotool click 1
xdotool mousemove --window "$wid" 300 400
sleep 0.3
xdotool click 4
sleep 1.5  # past the first rate sample
cap=$(caption)
[[ "$cap" =~ ^Wanderel\ FPS=[0-9]+\ MDT=[0-9]+(\.[0-9]+)?$ ]] || fail "caption '$cap'"
[[ "$cap" =~ FPS=0\  ]] && fail "caption '$cap' counts no frames"
xdotool key Escape
for _ in $(seq 200); do kill -0 "$probe_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$probe_pid" 2>/dev/null && fail "Esc did not end the probe"
wait "$probe_pid" || fail "probe exit status $?"
probe_pid=""

# kind x y key flags, as the event handler was called
expect_event "4 0 0 114 0000"    # r pressed
expect_event "3 0 0 114 0000"    # r released
expect_event "4 0 0 308 0008"    # left Alt pressed: its own flag
expect_event "4 0 0 115 0008"    # s with Alt held
expect_event "3 0 0 115 0008"
expect_event "3 0 0 308 0000"    # Alt released: flag gone
expect_event "5 10 20 0 0000"    # motion
expect_event "7 10 20 0 0200"    # left button down
expect_event "6 10 20 0 0000"    # left button up
expect_event "5 300 400 0 0000"
expect_event "7 300 400 0 2000"  # one wheel step up, at the last motion
expect_event "4 0 0 27 0000"     # Esc
[ "$(grep -c '^event 7 .* 2000$' "$work/out")" = 1 ] || fail "the wheel step is not told exactly once"

# Pacing: every frame argument at least 50 ms, and the frame handler's calls,
# timed by the probe's own clock, never closer than that (0.1 ms of slack
# between the loop's clock reading and the probe's).
awk '/^frame/ { n++; if ($4 < 0.05) bad = bad " frame " n " arg " $4;
                 if (n > 1 && $2 - last < 49900) bad = bad " gap " ($2 - last) "us";
                 last = $2 }
     END { if (n < 10) bad = bad " only " n " frames"; if (bad != "") { print bad; exit 1 } }' \
  "$work/out" || fail "frames not paced at 20 a second"

# --- A published work area (_NET_WORKAREA, as window managers set it) --------
# 1024 x 738 of the 1280 x 1024 screen: 800 x 688, centred on the area's width.
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1024, 738"
start_probe 120  # ended below
[ "$(geometry)" = "112 0 800 688" ] || fail "window at/size $(geometry), want 112 0 800 688"
grep -qx "window 800 688" "$work/out" || fail "scr_width/scr_height not fitted to the work area"
kill "$probe_pid" 2>/dev/null || true
wait "$probe_pid" 2>/dev/null || true
probe_pid=""

# --- No work area published: the desktop's size, 1024 x 768: 800 x 716 -------
start_x 1024x768
start_probe 120  # ended below
[ "$(geometry)" = "112 0 800 716" ] || fail "window at/size $(geometry), want 112 0 800 716"
grep -qx "window 800 716" "$work/out" || fail "scr_width/scr_height not fitted"
kill "$probe_pid" 2>/dev/null || true
wait "$probe_pid" 2>/dev/null || true
probe_pid=""

echo "display test passed"

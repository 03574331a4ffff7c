# Shared by tests/display_test.sh and tools/screenshot.sh (source it):
# an X server under Xvfb and the window of build/display_probe.

# xw_start_x WIDTHxHEIGHT LOG: Xvfb of that size on a display number it
# picks itself (free even when others start servers at the same time); sets
# DISPLAY and xw_xvfb_pid. False when it does not answer within 5 s.
xw_start_x() {
  local fdfile="$2.display" n=""
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$fdfile" >"$2" 2>&1 &
  xw_xvfb_pid=$!
  for _ in $(seq 50); do
    n=$(tr -dc '0-9' <"$fdfile")
    [ -n "$n" ] && break
    sleep 0.1
  done
  [ -n "$n" ] || return 1
  export DISPLAY=":$n"
  for _ in $(seq 50); do
    xwininfo -root >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# xw_find_window: the id of the window whose caption starts with "Wanderel",
# waiting up to 10 s; empty when there is none.
xw_find_window() {
  local wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --name '^Wanderel' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  echo "$wid"
}

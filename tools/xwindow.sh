# Shared by tests/display_test.sh and tools/screenshot.sh (source it):
# an X server under Xvfb and the window of build/display_probe.

# xw_start_x WIDTHxHEIGHT LOG: Xvfb of that size on a free display number;
# sets DISPLAY and xw_xvfb_pid. Numbers start from one of this shell's own,
# and a server that finds its number taken (another run started there at the
# same moment) is replaced by one on the next number. False after 20 tries.
xw_start_x() {
  local n=$((100 + $$ % 800)) try
  for try in $(seq 20); do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "$1x24" -nolisten tcp >"$2" 2>&1 &
    xw_xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      kill -0 "$xw_xvfb_pid" 2>/dev/null || break
      xwininfo -root >/dev/null 2>&1 && kill -0 "$xw_xvfb_pid" 2>/dev/null && return 0
      sleep 0.1
    done
    kill "$xw_xvfb_pid" 2>/dev/null || true
    wait "$xw_xvfb_pid" 2>/dev/null || true
    n=$((n + 1))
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

# Shared by the window tests in tests/ and tools/screenshot.sh (source it):
# an X server under Xvfb and the window of build/display_probe or kesh.

# xw_start_x WIDTHxHEIGHT LOG [reset]: Xvfb of that size on a free display number;
# sets DISPLAY and xw_xvfb_pid. The server is ours once its lock file
# /tmp/.X<n>-lock names its process: when another run starts a server on the
# same number at the same moment, one of the two loses the lock and ends, and
# the loser moves on to the next number. No reset when the last client
# leaves (a server resetting refuses the next connection), unless the third
# argument is "reset": then a bare server, as kiosk sessions run one. False
# after 30 tries.
xw_start_x() {
  local n=$((300 + $$ % 600)) try noreset=-noreset
  [ "${3:-}" = reset ] && noreset=""
  for try in $(seq 30); do
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "$1x24" -nolisten tcp $noreset >"$2" 2>&1 &
    xw_xvfb_pid=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do
      kill -0 "$xw_xvfb_pid" 2>/dev/null || break
      if [ "$({ tr -dc '0-9' <"/tmp/.X$n-lock"; } 2>/dev/null)" = "$xw_xvfb_pid" ] &&
         xwininfo -root >/dev/null 2>&1; then
        return 0
      fi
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

# xw_session TOOL...: checks that the tools are there, makes the work folder
# $work, and at exit stops $kesh_pid and the X server and removes $work.
xw_session() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run tools/deps.sh --test"; exit 1; }
  done
  work=$(mktemp -d)
  kesh_pid=""
  xw_xvfb_pid=""
  trap xw_end_session EXIT
}
xw_end_session() {
  [ -n "$kesh_pid" ] && kill "$kesh_pid" 2>/dev/null || true
  [ -n "$xw_xvfb_pid" ] && kill "$xw_xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

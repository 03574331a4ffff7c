# Shared by the shell tests of kesh-cli: `cli` (the program in BUILD_DIR),
# `fail` (counts in `fails`) and `expect_status WANT ARGS...`.
build="${1:?usage: $(basename "$0") BUILD_DIR}"
cli="$(cd "$build" && pwd)/kesh-cli"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

expect_status() {
  local want="$1"; shift
  timeout 60 "$cli" "$@" >/dev/null 2>&1
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "kesh-cli $*: exit $rc, want $want"
}

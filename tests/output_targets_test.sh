#!/usr/bin/env bash
# Where kesh-cli's files go, all in a temporary folder: a link is followed
# and its target replaced; a FIFO gets JSONL and PNG bytes in place with
# --force (and is refused at once without it) and is never replaced; a socket, a directory for a file and a folder kesh did not
# write are refused (exit 3) and stay as they were; a CSV catalogue replaced
# over and over is whole under its name at every instant, even when killed;
# temporaries left by a kill go on the next run; a file-size limit is exit 3;
# an allocation that fails is the fatal path (exit 4); near at a large radius
# stays under a memory limit.
set -uo pipefail
build="$(cd "${1:?usage: output_targets_test.sh BUILD_DIR}" && pwd)"
cli="$build/kesh-cli"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }
expect() {  # want-status, description, command...
  local want="$1" what="$2"; shift 2
  "$@" >/dev/null 2>err.txt
  local rc=$?
  [ $rc -eq "$want" ] || fail "$what: exit $rc, want $want: $(head -c 300 err.txt)"
}
temps() { find "$tmp" -regextype posix-extended -regex '.*\.kesh-tmp-[0-9]+-[0-9]+-[0-9]+' | wc -l; }

# A link: its target gets the catalogue, the link stays a link.
ln -s real.db link.db
expect 0 "catalogue through a link" "$cli" catalogue 2Abcqc3BO --out link.db --force --quiet
[ -L link.db ] && [ -f real.db ] && [ -s real.db ] || fail "the link was replaced or its target not written"
ln -s real.png link.png
expect 3 "render onto an existing file without --force" "$cli" render 2AbcqYdBux49 --size 64x64 --out link.png
expect 0 "render through a link" "$cli" render 2AbcqYdBux49 --size 64x64 --out link.png --force
[ -L link.png ] && [ -s real.png ] || fail "render replaced the link"
expect 0 "map through a link" "$cli" map sector 2Abcqc3BO --out link.png --force
[ -L link.png ] || fail "map replaced the link"

# A FIFO: JSONL and PNG go through it as they are; SQLite and CSV are refused.
mkfifo pipe
cat pipe >from_pipe.txt & reader=$!
expect 0 "JSONL into a FIFO" "$cli" catalogue 2Abcqc3BO --format jsonl --out pipe --force --quiet
wait $reader
[ -p pipe ] || fail "the FIFO was replaced"
[ "$(wc -l <from_pipe.txt)" -gt 10 ] || fail "JSONL did not come through the FIFO"
# Without --force an existing FIFO or device is refused at once, as the
# catalogue refuses it; no reader is waited for.
for kind in "render 2AbcqYdBux49 --size 8x8" "map sector 2Abcqc3BO" "catalogue 2Abcqc3BO --format jsonl --quiet"; do
  expect 3 "$kind into a FIFO without --force" timeout 10 "$cli" $kind --out pipe
  grep -q "exists" err.txt || fail "$kind: no reason for the FIFO: $(cat err.txt)"
  expect 3 "$kind into /dev/null without --force" "$cli" $kind --out /dev/null
done
[ -p pipe ] || fail "the FIFO was replaced"
cat pipe >from_pipe.png & reader=$!
expect 0 "render into a FIFO" "$cli" render 2AbcqYdBux49 --size 64x64 --out pipe --force
wait $reader
expect 0 "map into a device" "$cli" map sector 2Abcqc3BO --out /dev/null --force
expect 0 "render into a file" "$cli" render 2AbcqYdBux49 --size 64x64 --out plain.png
cmp -s from_pipe.png plain.png || fail "render through the FIFO differs from the file"
expect 3 "SQLite into a FIFO" "$cli" catalogue 2Abcqc3BO --out pipe --force --quiet
grep -q "FIFO" err.txt || fail "no reason for the FIFO: $(cat err.txt)"
expect 3 "CSV into a FIFO" "$cli" catalogue 2Abcqc3BO --format csv --out pipe --force --quiet
[ -p pipe ] || fail "the FIFO was replaced"

# A socket and directories.
python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' sock
ln -s sock to_sock
for target in sock to_sock; do
  expect 3 "catalogue onto a socket ($target)" "$cli" catalogue 2Abcqc3BO --out $target --force --quiet
  expect 2 "render onto a name without .png ($target)" "$cli" render 2AbcqYdBux49 --size 8x8 --out $target
done
python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' sock.png
expect 3 "render onto a socket" "$cli" render 2AbcqYdBux49 --size 8x8 --out sock.png --force
[ -S sock.png ] || fail "the socket was replaced"
[ -S sock ] || fail "the socket was replaced"
mkdir photos && echo jpeg >photos/a.jpg
expect 3 "SQLite onto a directory" "$cli" catalogue 2Abcqc3BO --out photos --force --quiet
expect 3 "CSV onto a folder kesh did not write" "$cli" catalogue 2Abcqc3BO --format csv --out photos --force --quiet
[ "$(cat photos/a.jpg)" = jpeg ] || fail "the photo folder was touched"
expect 2 "render onto a directory's name without .png" "$cli" render 2AbcqYdBux49 --size 8x8 --out photos
mkdir shots.png
expect 3 "render onto a directory" "$cli" render 2AbcqYdBux49 --size 8x8 --out shots.png --force
[ -d shots.png ] || fail "the directory was replaced"
[ "$(temps)" -eq 0 ] || fail "temporaries left"

# CSV --force replaces only what a kesh run made: a user's file added to the
# folder, a listed file changed, or a marker forged in a user's folder keep
# the folder as it is.
expect 0 "CSV to replace" "$cli" catalogue 2Abcqc3BO --format csv --out mine --quiet
expect 0 "CSV replaced" "$cli" catalogue 2Abcqc3BO --format csv --out mine --force --quiet
echo notes >mine/notes.txt
expect 3 "CSV over a user's file in a kesh folder" "$cli" catalogue 2Abcqc3BO --format csv --out mine --force --quiet
grep -q "notes.txt" err.txt || fail "no reason naming the user's file: $(cat err.txt)"
[ "$(cat mine/notes.txt)" = notes ] || fail "the user's file was removed"
rm mine/notes.txt && echo "# my edit" >>mine/stars.csv
expect 3 "CSV over a changed table" "$cli" catalogue 2Abcqc3BO --format csv --out mine --force --quiet
grep -q "my edit" mine/stars.csv || fail "the changed table was replaced"
mkdir forged && echo own >forged/systems.csv && echo "a CSV catalogue written by kesh-cli" >forged/.kesh-output
expect 3 "CSV over a forged marker" "$cli" catalogue 2Abcqc3BO --format csv --out forged --force --quiet
[ "$(cat forged/systems.csv)" = own ] || fail "a forged marker let the folder be replaced"
cp forged/.kesh-output forged/marker.bak
printf 'a CSV catalogue written by kesh-cli; the files it made:\nsystems.csv 4 0.0\n' >forged/.kesh-output
expect 3 "CSV over a marker listing what is not there" "$cli" catalogue 2Abcqc3BO --format csv --out forged --force --quiet
[ "$(cat forged/systems.csv)" = own ] || fail "a forged listing let the folder be replaced"
[ "$(temps)" -eq 0 ] || fail "temporaries left by refused CSV runs"

# CSV replaced again and again: a watcher never finds the name without a
# whole catalogue; some runs are killed part-way.
expect 0 "first CSV" "$cli" catalogue 2Abcqc3BO --format csv --out cat --quiet
want=$(cat cat/meta.csv)
(
  for i in $(seq 1 12); do
    "$cli" catalogue 2Abcqc3BO --format csv --out cat --force --quiet &
    pid=$!
    [ $((i % 3)) -eq 0 ] && { sleep "0.0$((RANDOM % 9))"; kill -9 $pid 2>/dev/null; }
    wait $pid 2>/dev/null
  done
  touch watch.done
) &
looks=0 misses=0
while [ ! -e watch.done ]; do
  [ -f cat/meta.csv ] && [ -f cat/systems.csv ] || misses=$((misses + 1))
  looks=$((looks + 1))
done
wait
[ $misses -eq 0 ] || fail "the CSV catalogue was missing $misses times in $looks looks"
[ "$(cat cat/meta.csv)" = "$want" ] || fail "the CSV catalogue changed"
echo "CSV swaps: $looks looks, $misses misses"
# Killed runs may leave temporaries; the next run removes them, and nothing else.
expect 0 "CSV after kills" "$cli" catalogue 2Abcqc3BO --format csv --out cat --force --quiet
echo stays >.cat.kesh-tmp-notes
[ "$(temps)" -eq 0 ] || fail "stale temporaries stayed"
# A temporary of a dead process beside a picture goes with the next write there.
( exit 0 ) & dead=$!; wait $dead
echo x >".real.png.kesh-tmp-$dead-5-0"
expect 0 "render after a kill" "$cli" render 2AbcqYdBux49 --size 64x64 --out real.png --force
[ ! -e ".real.png.kesh-tmp-$dead-5-0" ] || fail "a dead process's temporary stayed"
[ -e .cat.kesh-tmp-notes ] || fail "a file of another pattern was removed"

# A file-size limit: the write fails, exit 3, with the reason; no temporary stays.
(
  ulimit -f 1
  expect 3 "render past a file-size limit" "$cli" render 2AbcqYdBux49 --size 256x256 --out big.png
  expect 3 "SQLite past a file-size limit" "$cli" catalogue 2Abcqc3 --depth 1 --out big.db --quiet
  grep -q "File too large" err.txt || fail "no reason for the limit: $(cat err.txt)"
  exit $fails
) || fails=$((fails + $?))
[ "$(temps)" -eq 0 ] || fail "temporaries left after the limit"

# Memory: an allocation that fails takes the fatal path; near at 100 ly
# (runs in a temporary file) stays under 300 MB and gives its whole answer.
if command -v prlimit >/dev/null; then
  expect 4 "render larger than memory" prlimit --as=$((300 << 20)) "$cli" render 2AbcqYdBux49 --size 16384x16384 --out huge.png
  grep -q "fatal error \[main\]: out of memory" err.txt || fail "no fatal line: $(cat err.txt)"
  [ ! -e huge.png ] && [ "$(temps)" -eq 0 ] || fail "render left a file behind"
  prlimit --as=$((300 << 20)) "$cli" near 2Abcqc3BOx42 --radius 100 >near.txt 2>err.txt \
    || fail "near 100 ly under 300 MB: $(cat err.txt)"
  n=$(head -1 near.txt | cut -d' ' -f1)
  [ "$n" -gt 500000 ] && [ "$(wc -l <near.txt)" -eq $((n + 2)) ] || fail "near 100 ly: $n systems, $(wc -l <near.txt) lines"
  awk 'NR > 2 { if ($1 + 0 < last) bad++; last = $1 + 0 } END { exit bad > 0 }' near.txt \
    || fail "near 100 ly is not nearest first"
fi

[ $fails -eq 0 ] && echo "output targets: all checks passed"
exit $((fails > 0))

#!/bin/sh
# Kill -9 during a scan, then start again: the volume opens and the next scan
# completes with every song.
#   crash_test.sh MELODECK_SCAN MAKE_TREE WORK_DIR
set -eu
scan=$1; tree=$2; work=$3
rm -rf "$work"; mkdir -p "$work"
python3 "$tree" "$work/t" --files 3000 --cards 1
args="--device-root $work/t/device --cards-dir $work/t/cards --mount \\Music=$work/t/device/Music --config /dev/null"
vol="$work/t/device/Application Data/Velmor/Melodeck/music.vol"
# The scan kills itself (SIGKILL, as kill -9 would) when it is about to read its
# 2,501st file: by then the volume's log holds a batch of its writes, the rest of the
# scan is not done.
status=0
MELODECK_SCAN_KILL_AFTER=2500 "$scan" $args > "$work/first.log" 2>&1 || status=$?
[ $status = 137 ] || { cat "$work/first.log"; echo "the first scan was not killed (exit $status)"; exit 1; }
if grep -q '^time' "$work/first.log"; then echo "the first scan finished before the kill"; exit 1; fi
[ -s "$vol-wal" ] || { echo "the first scan wrote nothing before the kill"; exit 1; }
"$scan" $args > "$work/second.log" 2>&1 || { cat "$work/second.log"; exit 1; }
cat "$work/second.log"
total=$(awk '/songs/ { n += $4 } END { print n }' "$work/second.log")
[ "$total" = 3000 ] || { echo "expected 3000 songs after the restart, got $total"; exit 1; }
titles=$("$scan" $args --query 0 2 | wc -l)
[ "$titles" = 3000 ] || { echo "expected 3000 titles, got $titles"; exit 1; }
rm -rf "$work"
echo "crash test passed"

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
killed=0
for attempt in 1 2 3; do
  "$scan" $args > "$work/first.log" 2>&1 &
  pid=$!
  # Wait until the scan writes, then kill it in the middle.
  i=0
  while [ ! -s "$vol-wal" ] && [ $i -lt 2000 ]; do i=$((i + 1)); sleep 0.005; done
  sleep 0.05
  kill -9 $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  grep -q '^time' "$work/first.log" || killed=$((killed + 1))
done
echo "killed during the scan: $killed of 3"
[ $killed -gt 0 ] || { echo "the scan always finished before the kill"; exit 1; }
"$scan" $args > "$work/second.log" 2>&1 || { cat "$work/second.log"; exit 1; }
cat "$work/second.log"
total=$(awk '/songs/ { n += $4 } END { print n }' "$work/second.log")
[ "$total" = 3000 ] || { echo "expected 3000 songs after the restart, got $total"; exit 1; }
titles=$("$scan" $args --query 0 2 | wc -l)
[ "$titles" = 3000 ] || { echo "expected 3000 titles, got $titles"; exit 1; }
rm -rf "$work"
echo "crash test passed"

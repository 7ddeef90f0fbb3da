#!/bin/sh
# Scans that share a library: two started at once on a fresh volume both store every
# song (the second waits for the first) or one says the library is in use and fails;
# a read-only volume fails with one clear error.
#   scan_tool_test.sh MELODECK_SCAN MAKE_TREE WORK_DIR
set -u
scan=$1; tree=$2; work=$3
rm -rf "$work"; mkdir -p "$work"
python3 "$tree" "$work/t" --files 1000 --cards 1 || exit 1
args="--device-root $work/t/device --cards-dir $work/t/cards --mount \\Music=$work/t/device/Music --config /dev/null"
vol="$work/t/device/Application Data/Velmor/Melodeck/music.vol"
songs() { awk '/songs/ { n += $4 } END { print n + 0 }' "$1"; }
for round in 1 2 3 4 5; do
  rm -f "$vol" "$vol-wal" "$vol-shm"
  "$scan" $args > "$work/a.log" 2>&1 & a=$!
  "$scan" $args > "$work/b.log" 2>&1 & b=$!
  wait $a; ra=$?
  wait $b; rb=$?
  for run in "a $ra" "b $rb"; do
    set -- $run
    if [ "$2" = 0 ]; then
      [ "$(songs "$work/$1.log")" = 1000 ] || { echo "round $round: scan $1 exited 0 without storing"; cat "$work/$1.log"; exit 1; }
    else
      grep -q "in use" "$work/$1.log" || { echo "round $round: scan $1 failed: "; cat "$work/$1.log"; exit 1; }
    fi
  done
  titles=$("$scan" $args --query 0 2 | wc -l)
  [ "$titles" = 1000 ] || { echo "round $round: expected 1000 titles, got $titles"; exit 1; }
done
echo "concurrent scans passed"

chmod 0444 "$vol"
if "$scan" $args > "$work/ro.log" 2>&1; then echo "a read-only volume scanned with exit 0"; cat "$work/ro.log"; exit 1; fi
lines=$(wc -l < "$work/ro.log")
grep -q "read only" "$work/ro.log" && [ "$lines" -le 3 ] || { echo "expected one clear error:"; head "$work/ro.log"; exit 1; }
cat "$work/ro.log"
rm -rf "$work"
echo "read-only volume passed"

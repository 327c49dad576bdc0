#!/bin/sh
# A level whose only arrow turns into a death zone: the bot does not tap, the
# character dies, and the run says so and fails.
# Usage: autoplay_death_test.sh GAME FIXTURES DATA_DIR
set -u
game=$1 fixtures=$2 data=$3
rm -rf "$data" && mkdir -p "$data"
out=$("$game" --headless --autoplay --levels 1 --assets "$fixtures" --data-dir "$data" 2>"$data/stderr")
status=$?
echo "$out"
cat "$data/stderr"
[ "$status" -eq 1 ] || { echo "expected exit 1, got $status"; exit 1; }
echo "$out" | grep -q "^    1  died at (0.00, 4.[0-9]*), cell (0, [45]) of level 1 " || { echo "no death row for level 1"; exit 1; }
echo "$out" | grep -q "0 of 1 levels finished (1 to 1): FAILED" || { echo "no failed summary"; exit 1; }
grep -q "last arrow or jump tile seen: .*cast on arrow \"Arrow\" at (0.00, 4.00) turned 90.*its turn leads off the track" "$data/stderr" ||
  { echo "the report does not say what the bot saw"; exit 1; }

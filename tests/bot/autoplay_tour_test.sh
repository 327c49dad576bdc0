#!/bin/sh
# The tour over levels 1-30 on a fresh folder: every level finished, one
# level with a character change on the game-over panel and a restart, one
# level run by the snail, and the chosen character is what the folder stores
# as the selection afterwards.
# Usage: autoplay_tour_test.sh GAME RUN_AUTOPLAY DATA_DIR
set -u
game=$1 runner=$2 data=$3
mkdir -p "$(dirname "$data")"
errfile=$data.stderr
out=$(sh "$runner" "$game" "$data" --tour --levels 1-30 2>"$errfile")
status=$?
echo "$out"
cat "$errfile"
fail() { echo "$1"; exit 1; }
[ "$status" -eq 0 ] || fail "expected exit 0, got $status"
head -n 1 "$errfile" | grep -q "^autoplay: tour: the snails owned were not stored yet; set to 1 in " ||
  fail "the first stderr line does not say the folder was given a snail"
for level in $(seq 1 30); do
  echo "$out" | grep -Eq "^ +$level  finished" || fail "level $level is not finished"
done
[ "$(echo "$out" | grep -Ec '^ +[0-9]+  ')" -eq 30 ] || fail "expected 30 level rows"
[ "$(echo "$out" | grep -c 'snail ran it')" -eq 1 ] || fail "expected exactly one row the snail ran"
changes=$(echo "$out" | grep -E 'died on purpose; character [0-9]+ chosen; restarted')
[ "$(echo "$changes" | grep -c .)" -eq 1 ] || fail "expected exactly one row with a character change"
chosen=$(echo "$changes" | sed -E 's/.*character ([0-9]+) chosen.*/\1/')
[ "$chosen" -gt 0 ] || fail "the chosen character is the fresh folder's character 0"
echo "$out" | grep -q "30 of 30 levels finished (1 to 30): all finished;" || fail "no all-finished summary"
echo "$out" | grep -q "; tour: 2 died on purpose, 1 character change, 1 snail run$" || fail "the summary does not count the tour"
# The folder: the snail was spent, and the change left the chosen character
# selected with every lower-numbered one taken out (later unlocks only add
# higher-numbered ones).
if command -v sqlite3 >/dev/null 2>&1; then
  stored() { sqlite3 "$data/settings.db" "select value from settings where key = '$1'"; }
  [ "$(stored Snail)" = 0 ] || fail "stored Snail is $(stored Snail), not 0: the snail was not spent"
  [ "$(stored Choosed$chosen)" = 1 ] || fail "character $chosen is not selected in the folder"
  j=0
  while [ "$j" -lt "$chosen" ]; do
    [ "$(stored Choosed$j)" != 1 ] || fail "character $j is still selected next to the chosen $chosen"
    j=$((j + 1))
  done
else
  echo "sqlite3 not found: the stored selection is not checked"
fi
echo "chosen character: $chosen"

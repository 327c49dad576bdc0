#!/bin/sh
# The bot collects every diamond, so each unlock level must store a perfect
# result. Two ways into an unlock level:
#   - running on from the level before (levels 1 to 25 in one run, on a fresh
#     data folder);
#   - started on its own from the map (each unlock level in turn, on another
#     fresh folder): the character is placed at the level's start and the
#     unlock zone swaps it for the new character, which has to count the
#     level's diamonds itself.
# After each, SCENARIO checks the store.
# Usage: autoplay_unlock_test.sh GAME SCENARIO DATA_DIR
set -u
game=$1 scenario=$2 data=$3
rm -rf "$data" && mkdir -p "$data/run" "$data/alone"

out=$("$game" --headless --autoplay --levels 1-25 --data-dir "$data/run" 2>"$data/run/stderr")
status=$?
echo "$out"
[ "$status" -eq 0 ] || { cat "$data/run/stderr"; echo "the bot did not finish levels 1 to 25 (exit $status)"; exit 1; }
"$game" --headless --data-dir "$data/run" --scenario "$scenario" || { echo "levels 1 to 25 in one run: not stored as perfect"; exit 1; }

for level in 2 5 10 15 17 20 23 25; do
  out=$("$game" --headless --autoplay --levels "$level" --data-dir "$data/alone" 2>"$data/alone/stderr")
  status=$?
  echo "$out" | grep "^ *$level "
  [ "$status" -eq 0 ] || { echo "$out"; cat "$data/alone/stderr"; echo "the bot did not finish level $level (exit $status)"; exit 1; }
done
"$game" --headless --data-dir "$data/alone" --scenario "$scenario" || { echo "unlock levels started on their own: not stored as perfect"; exit 1; }

#!/usr/bin/env bash
# The browser build's game under node plays all 145 levels with the bot and
# must give exactly the native build's table: every level's result, diamonds,
# score and game time, and the summary, the wall-clock figures left out.
# Usage: node_bot_test.sh NATIVE_BINARY NODE_JS SOURCE_DIR GENERATED_DIR WORK_DIR
set -euo pipefail
native="$1" nodejs="$2" source="$3" generated="$4" work="$5"
rm -rf "$work" && mkdir -p "$work/native" "$work/node"

# The table without its timings: its header, a row per level and the summary
# line up to its wall-clock figures (progress and log lines are the run's,
# not the game's; node counts stderr as a terminal and redraws progress).
table() {
  tr '\r' '\n' <"$1" | grep -E '^ *level  result|^ *[0-9]+  [a-z]|^autoplay: [0-9]+ of [0-9]+ levels' |
    sed -E 's/ in [0-9.]+ s \([0-9]+x real time\)//'
}

"$native" --autoplay --headless --data-dir "$work/native/data" >"$work/native/out.txt" 2>&1 || {
  echo "FAIL: the native bot did not finish (exit $?)"; tail -5 "$work/native/out.txt"; exit 1; }
TP_ASSETS="$source/assets" TP_GENERATED="$generated" TP_NODE_MOUNTS="$work/node" \
  node --no-experimental-fetch "$nodejs" --autoplay --headless --data-dir "$work/node/data" >"$work/node/out.txt" 2>&1 || {
  echo "FAIL: the node bot did not finish (exit $?)"; tail -20 "$work/node/out.txt"; exit 1; }

table "$work/native/out.txt" >"$work/native/table.txt"
table "$work/node/out.txt" >"$work/node/table.txt"
if ! diff -u "$work/native/table.txt" "$work/node/table.txt" >"$work/diff.txt"; then
  echo "FAIL: the node build's table differs from the native one:"; head -40 "$work/diff.txt"; exit 1
fi
grep -q "145 of 145 levels finished" "$work/node/table.txt" || { echo "FAIL: not every level finished"; exit 1; }
echo "node: the same table as native ($(grep -c '' "$work/node/table.txt") lines): $(grep '145 of 145' "$work/node/table.txt")"
grep -h '^autoplay: [0-9.]* s of game time' "$work/native/out.txt" "$work/node/out.txt" | sed 's/^/  /'

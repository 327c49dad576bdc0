#!/bin/sh
# The look-ahead report over a few levels: its tables are there and hold
# together (every tapped tile measured, the bot's own surviving taps inside
# the measured safe windows, minimum <= 10% <= median), and --report-targets
# exits 1 exactly when the report shows a target as missed, naming it.
# With a fourth argument `met`, every target must also be met (exit 0).
# Usage: lookahead_report_test.sh GAME DATA_DIR LEVELS [met]
set -u
game=$1 data=$2 levels=$3 require=${4:-}
fail() { echo "FAIL: $*"; exit 1; }
rm -rf "$data" && mkdir -p "$data"

out=$("$game" --headless --autoplay --report look-ahead --report-targets --levels "$levels" \
  --data-dir "$data" 2>"$data/stderr")
status=$?
echo "$out"
cat "$data/stderr"

for heading in "Look-ahead: seconds from the tile wholly on screen" "Safe tap window:" "Highlight:" "Checks" "Targets"; do
  echo "$out" | grep -q "^$heading" || fail "no section \"$heading\""
done
echo "$out" | grep -q "levels finished ($(echo "$levels" | sed 's/-/ to /')): all finished" || fail "the run did not finish"
for zero in "not measured" "without a safe frame" "bot taps outside the safe window" "safe windows with a gap"; do
  echo "$out" | grep -q "^$zero: 0$" || fail "\"$zero\" is not 0"
done
tapped=$(echo "$out" | sed -n 's/^tiles the bot tapped: \([0-9]*\) .*/\1/p')
[ -n "$tapped" ] && [ "$tapped" -gt 0 ] || fail "no tapped tiles counted"

# Look-ahead rows: tiles, min, 10%, median, under the target; the rows add up to "all".
echo "$out" | awk -v tapped="$tapped" '
  /^Look-ahead:/ { on = 1; getline; next }
  on && /^all / { all = $2; if ($3 > $4 || $4 > $5) bad = bad " all-order"; on = 0; next }
  on && NF >= 8 {
    n = NF; sum += $(n-4)
    if ($(n-4) < 1) bad = bad " empty-row"
    if ($(n-3) > $(n-2) || $(n-2) > $(n-1)) bad = bad " order:" $0
    if ($n > $(n-4)) bad = bad " under>tiles"
  }
  END {
    if (all == "" || all != sum || all != tapped) bad = bad " sum(" sum "," all "," tapped ")"
    if (bad != "") { print "look-ahead table:" bad; exit 1 }
  }' || fail "the look-ahead table does not hold together"

# Safe-window rows: at least one frame, ms = frames at 60 a second, 10% <= median.
echo "$out" | awk '
  /^Safe tap window:/ { on = 1; getline; next }
  on && NF == 0 { on = 0 }
  on {
    rows++
    if ($4 < 1) bad = bad " no-frames"
    ms = $4 * 1000 / 60; if ($5 < ms - 1 || $5 > ms + 1) bad = bad " ms:" $0
    if ($5 > $6 || $6 > $7) bad = bad " order:" $0
  }
  END { if (rows == 0) bad = bad " no-rows"; if (bad != "") { print "window table:" bad; exit 1 } }' ||
  fail "the safe-window table does not hold together"

targets=$(echo "$out" | sed -n '/^Targets$/,$p' | tail -n +2)
[ "$(echo "$targets" | grep -c ': \(met\|FAILED\) (')" -ge 3 ] || fail "fewer than three target lines"
if echo "$targets" | grep -q FAILED; then
  [ "$status" -eq 1 ] || fail "a target is FAILED but the exit status is $status"
  echo "$targets" | grep FAILED | sed 's/: FAILED (.*//' | while read -r name; do
    grep -qF "look-ahead target not met: $name" "$data/stderr" || fail "stderr does not name \"$name\""
  done || exit 1
else
  [ "$status" -eq 0 ] || fail "every target is met but the exit status is $status"
fi
if [ "$require" = met ] && [ "$status" -ne 0 ]; then
  fail "targets missed over levels $levels: $(echo "$targets" | grep FAILED | tr '\n' ' ')"
fi

# Bad use: a clear message and exit 2.
"$game" --headless --autoplay --report sideways --data-dir "$data" >/dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown report is not a usage error"
msg=$("$game" --autoplay --report look-ahead --data-dir "$data" 2>&1 >/dev/null)
[ $? -eq 2 ] && echo "$msg" | grep -q "add --headless" || fail "the report in a window is not refused: $msg"
echo "ok"

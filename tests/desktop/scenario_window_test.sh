#!/bin/sh
# Scenario scripts played in the window on a virtual display: the frames a
# script steps are drawn, `screenshot FILE` writes them, expectations behave
# as headless, and closing the window ends the script. Called by CTest:
#   scenario_window_test.sh GAME PNG_PROBE WINDOW_CLOSER FIXTURES WORK_DIR
set -u
game=$1
probe=$2
closer=$3
fixtures=$4
work=$5
scenarios="$fixtures/../scenarios"

for tool in xvfb-run xauth pngcheck cmp; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "scenario window test: $tool is missing (scripts/install-deps installs it)"
    exit 1
  fi
done
rm -rf "$work"
mkdir -p "$work"
failed=0

fail() {
  echo "FAIL: $*"
  failed=1
}

# See screenshot_test.sh: system libraries of a window run leak at exit.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS

# Each server gets an authority file of its own in the work folder: without
# one, xvfb-run makes a temporary folder for it and fails the whole run (exit 5)
# when removing that folder goes wrong, which has happened on busy machines.
servers=0
xvfb() {
  servers=$((servers + 1))
  : >"$work/Xauthority.$servers"
  xvfb-run -a -f "$work/Xauthority.$servers" -s "-screen 0 720x1280x24" "$@"
}

# expect_run STATUS LOG NEEDLE: the run's exit status, and a line of its output.
expect_run() {
  status=$1
  log=$2
  needle=$3
  got=$(cat "$log.status")
  cat "$log"
  [ "$got" -eq "$status" ] || fail "$log: exit $got, expected $status"
  grep -qF -- "$needle" "$log" || fail "$log: no \"$needle\" in the output"
}

# run LOG ARGS...: runs the game, output and exit status in LOG and LOG.status.
run() {
  log=$1
  shift
  "$@" >"$log" 2>&1
  echo $? >"$log.status"
}

echo "== level 1 in the window: two screenshots, the character moved between them"
cat >"$work/two-shots.scn" <<SCRIPT
set int HelpPanel 1
scene LevelGame
play 1
frames 60
screenshot $work/a.png
frames 60
screenshot $work/b.png
expect field PlayerController.IsUp == true
SCRIPT
# The hand-made level 1 runs straight up from its start; the camera follows the character
# (which sits a little below the middle, the view leading up the track), so
# the track under it stays put while the track ahead comes into view: at the
# first shot the row of the first turn, to the left, is still background, at
# the second it is drawn.
tile='"rgb": [237, 240, 225], "tolerance": 12'
sky='"rgb": [110, 198, 230], "tolerance": 12'
cat >"$work/a-probes.json" <<JSON
{"version": 1, "probes": [{"x": 0.5, "y": 0.74, $tile}, {"x": 0.27, "y": 0.5, $sky}, {"x": 0.04, "y": 0.62, $sky}]}
JSON
cat >"$work/b-probes.json" <<JSON
{"version": 1, "probes": [{"x": 0.5, "y": 0.74, $tile}, {"x": 0.27, "y": 0.5, $tile}, {"x": 0.04, "y": 0.62, $sky}]}
JSON
run "$work/two-shots.log" xvfb "$game" --data-dir "$work/data" --assets "$fixtures/handmade" \
  --scenario "$work/two-shots.scn"
expect_run 0 "$work/two-shots.log" "screenshot: wrote $work/b.png"
for shot in a b; do
  pngcheck "$work/$shot.png" || fail "pngcheck rejects $shot.png"
  "$probe" "$work/$shot.png" --size 450x800 --min-colours 64 --probes "$work/$shot-probes.json" ||
    fail "$shot.png does not show what it should"
done
cmp -s "$work/a.png" "$work/b.png" && fail "the two screenshots are the same picture"

echo "== scripts that pass headless pass in the window (sounds, clicks, a level played through)"
# The dummy sound driver opens a device, so the game plays through the mixer
# while `expect sound` reads what was recorded.
# play_level1 taps along the hand-made level 1, as its CTest entry does.
for scenario in showcase play_level1; do
  run "$work/$scenario.log" xvfb env SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/data-$scenario" \
    --assets "$fixtures/handmade" --scenario "$scenarios/$scenario.scn"
  expect_run 0 "$work/$scenario.log" ""
done

echo "== a screenshot that cannot be written is a script error naming the line and the file"
printf 'scene LevelGame\nframes 2\nscreenshot %s\n' "$work/missing/shot.png" >"$work/unwritable.scn"
run "$work/unwritable.log" xvfb "$game" --data-dir "$work/data" --scenario "$work/unwritable.scn"
expect_run 2 "$work/unwritable.log" "line 3: screenshot: cannot write $work/missing/shot.png"
[ ! -e "$work/missing" ] || fail "the missing folder was created"

echo "== closing the window ends the script at once, exit 2"
# At 60 frames a second the wait would last two minutes; the window is closed
# 2 s after it appears, most likely during the wait (the line depends on how
# fast the machine is, so it is not checked).
printf 'scene LevelGame\nplay 1\nwait 120\nexpect int ValuePlayLevel == 99\n' >"$work/long.scn"
xvfb sh -c "'$closer' Tumblepaw 30 2 & '$game' --data-dir '$work/data' --realtime --scenario '$work/long.scn'" \
  >"$work/closed.log" 2>&1
echo $? >"$work/closed.log.status"
expect_run 2 "$work/closed.log" ": the window was closed; the script stopped before its end"
grep -q 'asked "Tumblepaw" to close' "$work/closed.log" || fail "the window was not found to close"

echo "== headless: screenshot needs the window; a signal ends a long script"
printf 'scene LevelGame\nscreenshot %s\n' "$work/headless.png" >"$work/headless.scn"
run "$work/headless.log" "$game" --headless --data-dir "$work/data" --scenario "$work/headless.scn"
expect_run 2 "$work/headless.log" "line 2: screenshot needs the window"
[ ! -e "$work/headless.png" ] || fail "a headless screenshot was written"
printf 'scene LevelGame\nwait 1000000\n' >"$work/forever.scn"
"$game" --headless --data-dir "$work/data" --scenario "$work/forever.scn" >"$work/signal.log" 2>&1 &
pid=$!
# The signal must come once the scene is up (its screen-size line is logged
# while it loads) and the long wait runs; a slow build may take a while.
for _ in $(seq 120); do
  grep -q "_defWidth" "$work/signal.log" 2>/dev/null && break
  sleep 0.5
done
sleep 1
kill -TERM "$pid"
wait "$pid"
echo $? >"$work/signal.log.status"
expect_run 2 "$work/signal.log" "line 2: stopped by a signal"

[ "$failed" -eq 0 ] && echo "scenario window test: all checks pass"
exit "$failed"

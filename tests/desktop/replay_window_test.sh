#!/bin/sh
# Recordings across the window and headless: a bot run recorded in the
# window replays headless with the same check value, and a run recorded
# headless (a death, a restart from the game-over panel) replays in the window.
# Usage: replay_window_test.sh GAME APP_FIXTURES WORK_DIR
set -u
game=$1 fixtures=$2 work=$3
for tool in xvfb-run xauth; do
  command -v "$tool" >/dev/null 2>&1 || { echo "replay window test: $tool is missing"; exit 1; }
done
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
# See screenshot_test.sh: system libraries of a window run leak at exit.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS
servers=0
xvfb() {
  servers=$((servers + 1))
  : >"$work/Xauthority.$servers"
  xvfb-run -a -f "$work/Xauthority.$servers" -s "-screen 0 720x1280x24" "$@"
}
check_of() { sed -n 's/.*check value \([0-9a-f]*\).*/\1/p' "$1" | head -1; }

# The bot's level 1 in the window, replayed headless.
xvfb "$game" --log-level warn --autoplay --levels 1 --data-dir "$work/win" --record "$work/win.json" \
  >"$work/win.log" 2>&1 || { cat "$work/win.log"; fail "the bot's run in the window failed"; }
recorded=$(check_of "$work/win.log")
[ -n "$recorded" ] || { cat "$work/win.log"; fail "the window run said no check value"; }
"$game" --headless --log-level warn --replay "$work/win.json" >"$work/win-replay.log" 2>&1 ||
  { cat "$work/win-replay.log"; fail "the window's recording differs headless"; }
[ "$(check_of "$work/win-replay.log")" = "$recorded" ] || fail "not the recorded check value $recorded"
echo "window -> headless: the same, check value $recorded"

# A death and a restart from the game-over panel, recorded headless, replayed
# in the window.
"$game" --headless --log-level warn --replay "$fixtures/restart_after_death.json" --record "$work/restart.json" \
  --data-dir "$work/h" >"$work/restart.log" 2>&1 || { cat "$work/restart.log"; fail "the headless run failed"; }
! grep -q "frame [0-9]*: " "$work/restart.log" || { cat "$work/restart.log"; fail "a click of the input did not go through"; }
recorded=$(check_of "$work/restart.log")
xvfb "$game" --log-level warn --replay "$work/restart.json" --data-dir "$work/w" >"$work/restart-win.log" 2>&1 ||
  { cat "$work/restart-win.log"; fail "the headless recording differs in the window"; }
[ "$(check_of "$work/restart-win.log")" = "$recorded" ] || fail "not the recorded check value $recorded"
echo "headless -> window: the same, check value $recorded"

# The player's own play in the window (--frames ends it), recorded and
# replayed headless.
xvfb "$game" --log-level warn --level 1 --frames 240 --data-dir "$work/play" --record "$work/play.json" \
  >"$work/play.log" 2>&1 || { cat "$work/play.log"; fail "the window's play failed"; }
recorded=$(check_of "$work/play.log")
[ -n "$recorded" ] || { cat "$work/play.log"; fail "the window's play said no check value"; }
"$game" --headless --log-level warn --replay "$work/play.json" >"$work/play-replay.log" 2>&1 ||
  { cat "$work/play-replay.log"; fail "the window's play differs headless"; }
[ "$(check_of "$work/play-replay.log")" = "$recorded" ] || fail "not the recorded check value $recorded"
echo "window play -> headless: the same, check value $recorded"

# A scenario script run in the window (a screenshot among its commands),
# recorded, replayed headless; and the window at another size than the
# headless screen replays a headless recording's pointer clicks the same.
cat >"$work/shot.scn" <<SCN
set int HelpPanel 1
scene LevelGame
play 1
wait 1
screenshot $work/shot.png
tap
wait 1
SCN
xvfb "$game" --log-level warn --scenario "$work/shot.scn" --data-dir "$work/scn" --record "$work/scn.json" \
  >"$work/scn.log" 2>&1 || { cat "$work/scn.log"; fail "the scenario in the window failed"; }
recorded=$(check_of "$work/scn.log")
[ -n "$recorded" ] && [ -f "$work/shot.png" ] || { cat "$work/scn.log"; fail "the window scenario said no check value or wrote no screenshot"; }
rm -f "$work/shot.png"
"$game" --headless --log-level warn --replay "$work/scn.json" >"$work/scn-replay.log" 2>&1 ||
  { cat "$work/scn-replay.log"; fail "the window's scenario differs headless"; }
[ "$(check_of "$work/scn-replay.log")" = "$recorded" ] || fail "the scenario: not the recorded check value $recorded"
[ ! -e "$work/shot.png" ] || fail "the replay wrote the screenshot again"
echo "window scenario -> headless: the same, check value $recorded"

"$game" --headless --log-level warn --replay "$fixtures/pointer_restart.json" --record "$work/pointer.json" \
  --data-dir "$work/ph" >"$work/pointer.log" 2>&1 || { cat "$work/pointer.log"; fail "the pointer run failed headless"; }
recorded=$(check_of "$work/pointer.log")
# The pointer's press on Restart does what the click by path does.
[ "$recorded" = "$(check_of "$work/restart.log")" ] || fail "the pointer's Restart did not restart as the click by path does"
xvfb "$game" --log-level warn --size 300x533 --replay "$work/pointer.json" --data-dir "$work/pw" \
  >"$work/pointer-win.log" 2>&1 || { cat "$work/pointer-win.log"; fail "the pointer clicks differ in a small window"; }
[ "$(check_of "$work/pointer-win.log")" = "$recorded" ] || fail "pointer clicks: not the recorded check value $recorded"
echo "pointer clicks on 720x1280 -> a 300x533 window: the same, check value $recorded"

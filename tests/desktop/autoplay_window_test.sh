#!/bin/sh
# The window on a virtual display: the size a --size becomes, and the bot's
# demo ended by the player. Called by CTest:
#   autoplay_window_test.sh GAME WINDOW_CLOSER WORK_DIR
set -u
game=$1
closer=$2
work=$3

for tool in xvfb-run xauth; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "autoplay window test: $tool is missing (scripts/install-deps installs it)"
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

# A server of its own for each run, with its own authority file (see
# scenario_window_test.sh). The screen is 720x1280; with no window manager
# all of it is usable.
servers=0
xvfb() {
  servers=$((servers + 1))
  : >"$work/Xauthority.$servers"
  xvfb-run -a -f "$work/Xauthority.$servers" -s "-screen 0 720x1280x24" "$@"
}

# expect STATUS LOG NEEDLE...: the run's exit status, and lines of its output.
expect() {
  status=$1
  log=$2
  shift 2
  got=$(cat "$log.status")
  cat "$log"
  [ "$got" -eq "$status" ] || fail "$log: exit $got, expected $status"
  for needle in "$@"; do
    grep -qF -- "$needle" "$log" || fail "$log: no \"$needle\" in the output"
  done
}

echo "== --size: what fits is kept, the rest is said and changed"
# size | the warning (none: "") | the window opened
while read -r size warning window; do
  log="$work/size-$size.log"
  xvfb "$game" --data-dir "$work/data" --scene Showcase --frames 2 --size "$size" >"$log" 2>&1
  echo $? >"$log.status"
  if [ "$warning" = "-" ]; then
    expect 0 "$log" "window $window,"
    grep -q "; using " "$log" && fail "$log: a size that fits was changed"
  else
    expect 0 "$log" "--size $size $(echo "$warning" | tr _ ' '); using $window" "window $window,"
  fi
done <<TABLE
450x800 - 450x800
1x1 is_below_the_smallest_window_90x160 90x160
2000x3000 does_not_fit_the_usable_display_area_720x1280 720x1280
1440x1280 does_not_fit_the_usable_display_area_720x1280 720x1280
TABLE

echo "== the demo's window closed by the player: the level is stopped, not failed, exit 0"
xvfb sh -c "'$closer' Tumblepaw 30 2 & '$game' --data-dir '$work/data' --autoplay --levels 1-3" \
  >"$work/closed.log" 2>&1
echo $? >"$work/closed.log.status"
expect 0 "$work/closed.log" 'asked "Tumblepaw" to close' "stopped: the window was closed at" \
  "levels finished (1 to 3): stopped;"
grep -q "FAILED" "$work/closed.log" && fail "the closed demo is reported as failed"
grep -q "the failed run is recorded" "$work/closed.log" && fail "a stopped demo wrote a failed run's recording"

[ "$failed" -eq 0 ] && echo "autoplay window test: all checks pass"
exit "$failed"

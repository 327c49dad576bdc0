#!/bin/sh
# Runs the game in a window on a virtual display, takes screenshots and checks
# what is drawn where. Called by CTest:
#   screenshot_test.sh GAME PNG_PROBE FIXTURES WORK_DIR
# GAME is build/tumblepaw, PNG_PROBE the probe program built next to the tests,
# FIXTURES tests/fixtures, WORK_DIR a scratch folder (emptied first).
set -u
game=$1
probe=$2
fixtures=$3
work=$4

for tool in xvfb-run xauth pngcheck; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "screenshot test: $tool is missing (scripts/install-deps installs it)"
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

# Under AddressSanitizer, a window run loads and unloads system libraries
# (Mesa's DRI driver, dbus, fontconfig) whose allocations for the life of the
# process LeakSanitizer reports, from code already unloaded at exit, where no
# suppression can name it. Leaks are checked by the unit tests; here every
# other sanitizer check stays on.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export ASAN_OPTIONS

# A portrait virtual screen as large as the reference resolution.
# Each server gets an authority file of its own in the work folder: without
# one, xvfb-run makes a temporary folder for it and fails the whole run (exit 5)
# when removing that folder goes wrong, which has happened on busy machines.
servers=0
play() {
  servers=$((servers + 1))
  : >"$work/Xauthority.$servers"
  xvfb-run -a -f "$work/Xauthority.$servers" -s "-screen 0 720x1280x24" "$game" --data-dir "$work/data" "$@"
}

# check NAME PNG_PROBE_ARGS...: pngcheck, then the probe.
check() {
  shot=$1
  shift
  pngcheck "$shot" || fail "pngcheck rejects $shot"
  "$probe" "$shot" "$@" || fail "$shot does not show what it should"
}

echo "== the showcase, with the renderer SDL picks, then in software"
if play --scene Showcase --frames 60 --size 450x800 --screenshot "$work/showcase.png"; then
  check "$work/showcase.png" --size 450x800 --min-colours 64 --probes "$fixtures/showcase-probes.json"
else
  fail "the showcase run exited with $?"
fi
if SDL_RENDER_DRIVER=software play --scene Showcase --frames 60 --size 450x800 \
    --screenshot "$work/showcase-software.png"; then
  check "$work/showcase-software.png" --size 450x800 --min-colours 64 --probes "$fixtures/showcase-probes.json"
else
  fail "the software showcase run exited with $?"
fi

echo "== a square window: the picture is the 9:16 game area between the bars"
if play --assets "$fixtures/desktop" --scene Letterbox --frames 3 --size 800x800 \
    --screenshot "$work/square.png"; then
  check "$work/square.png" --size 450x800 --probes "$fixtures/desktop/letterbox-probes.json"
else
  fail "the letterbox run exited with $?"
fi

echo "== a screenshot that cannot be written is an error, and nothing is created"
play --scene Showcase --frames 2 --screenshot "$work/missing/shot.png" >"$work/unwritable.log" 2>&1
status=$?
cat "$work/unwritable.log"
[ "$status" -eq 1 ] || fail "an unwritable screenshot exited with $status, expected 1"
grep -q "$work/missing/shot.png" "$work/unwritable.log" || fail "the error does not name the file"
[ ! -e "$work/missing" ] || fail "the missing folder was created"

echo "== the bot's demo stopped after N frames: its last frame is written, and a picture that cannot be is exit 1"
play --autoplay --levels 1 --frames 150 --size 450x800 --screenshot "$work/autoplay.png" >"$work/autoplay.log" 2>&1
status=$?
cat "$work/autoplay.log"
[ "$status" -eq 0 ] || fail "the stopped demo exited with $status, expected 0"
grep -q "^screenshot: wrote $work/autoplay.png" "$work/autoplay.log" || fail "the demo does not say it wrote the picture"
grep -q "stopped after 150 frames" "$work/autoplay.log" || fail "the demo's table does not say why it stopped"
check "$work/autoplay.png" --size 450x800 --min-colours 64
play --autoplay --levels 1 --frames 5 --screenshot "$work/missing/auto.png" >"$work/autoplay-unwritable.log" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "the demo with an unwritable picture exited with $status, expected 1"
grep -q "$work/missing/auto.png" "$work/autoplay-unwritable.log" || fail "the demo's error does not name the file"
"$game" --headless --autoplay --frames 5 --data-dir "$work/data" >/dev/null 2>"$work/autoplay-headless.log"
[ $? -eq 2 ] && grep -q "cannot be used with --frames headless" "$work/autoplay-headless.log" ||
  fail "headless --autoplay --frames is not refused: $(cat "$work/autoplay-headless.log")"

echo "== no sound device: one line says so, and the sound library keeps its own messages to itself"
SDL_AUDIODRIVER=alsa AUDIODEV=tp-no-such-device play --scene Showcase --frames 2 >"$work/nosound.log" 2>&1
status=$?
cat "$work/nosound.log"
[ "$status" -eq 0 ] || fail "a run without a sound device exited with $status, expected 0"
[ "$(grep -c 'sound is off' "$work/nosound.log")" -eq 1 ] || fail "expected one \"sound is off\" line"
! grep -q '^ALSA lib' "$work/nosound.log" || fail "ALSA printed its own lines"

[ "$failed" -eq 0 ] && echo "screenshot test: all checks pass"
exit "$failed"

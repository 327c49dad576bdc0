#!/bin/sh
# Recordings headless: bot runs recorded and replayed over every level, a
# failed bot run's own recording, a recording that was tampered with, and
# files that do not read.
# Usage: replay_test.sh GAME BOT_FIXTURES WORK_DIR
set -u
game=$1 fixtures=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
fail() { echo "FAIL: $*"; exit 1; }
quiet="--headless --log-level warn"

# 1. The bot's runs, recorded and replayed, come out the same.
for range in 1-30 31-75 76-110 111-145; do
  rec="$work/bot-$range.json"
  "$game" $quiet --autoplay --levels "$range" --data-dir "$work/data-$range" --record "$rec" >/dev/null 2>"$work/rec.err" ||
    { cat "$work/rec.err"; fail "the bot did not finish levels $range"; }
  recorded=$(sed -n 's/.*check value \([0-9a-f]*\)).*/\1/p' "$work/rec.err")
  [ -n "$recorded" ] || { cat "$work/rec.err"; fail "no check value said for levels $range"; }
  out=$("$game" $quiet --replay "$rec" --data-dir "$work/replay-$range" 2>&1)
  [ $? -eq 0 ] || { echo "$out"; fail "the replay of levels $range differs"; }
  echo "$out" | grep -q "check value $recorded$" || { echo "$out"; fail "levels $range: not the recorded check value $recorded"; }
  # A replay runs on the recorded store: it leaves the data folder alone.
  [ -e "$work/data-$range/settings.db" ] && [ ! -e "$work/replay-$range/settings.db" ] || fail "the replay wrote a store into its data folder"
  echo "levels $range: replayed the same, check value $recorded"
done

# 2. A level whose turn leads into a death zone: the failed run writes its
#    recording into the data folder, says where, and the death replays the same.
"$game" $quiet --autoplay --levels 1 --assets "$fixtures" --data-dir "$work/death" >/dev/null 2>"$work/death.err"
[ $? -eq 1 ] || fail "the death run did not fail"
death=$(sed -n 's/^autoplay: the failed run is recorded in \([^ ]*\) .*/\1/p' "$work/death.err")
[ -n "$death" ] && [ -f "$death" ] || { cat "$work/death.err"; fail "the failed run said no recording"; }
out=$("$game" $quiet --replay "$death" --assets "$fixtures" --data-dir "$work/death-replay" 2>&1) ||
  { echo "$out"; fail "the death does not replay the same"; }
echo "death: $death replays the same"

# 2b. The bot's tour (a death, a character change and a restart on the
#     game-over panel, then the snail), recorded with its panel clicks, replays
#     the same.
rec="$work/tour.json"
"$game" $quiet --autoplay --tour --levels 1-12 --data-dir "$work/tour" --record "$rec" >/dev/null 2>"$work/tour.err" ||
  { cat "$work/tour.err"; fail "the tour did not finish"; }
python3 - "$rec" <<'PY' || fail "the tour's recording holds no panel click"
import json, sys
clicks = [c for f in json.load(open(sys.argv[1]))["inputs"] for c in f.get("clicks", [])]
sys.exit(0 if any(c.endswith("Restart") for c in clicks) and any("Snail" in c for c in clicks) else 1)
PY
recorded=$(sed -n 's/.*check value \([0-9a-f]*\)).*/\1/p' "$work/tour.err")
out=$("$game" $quiet --replay "$rec" --data-dir "$work/tour-replay" 2>&1) ||
  { echo "$out"; fail "the tour does not replay the same"; }
echo "$out" | grep -q "check value $recorded$" || { echo "$out"; fail "the tour: not the recorded check value $recorded"; }
echo "tour: replayed the same, check value $recorded"

# 3. Tampered with: a state hash changed names its frame; a tap taken out
#    makes the run differ from a later frame on, and exits 1.
rec="$work/bot-1-30.json"
python3 - "$rec" "$work/bad-hash.json" "$work/no-tap.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
h = json.loads(json.dumps(r))
h["hashes"][41] = "0123456789abcdef"   # the hash after frame 420
json.dump(h, open(sys.argv[2], "w"))
t = json.loads(json.dumps(r))
taps = [i for i, f in enumerate(t["inputs"]) if f.get("tap")]
del t["inputs"][taps[3]]               # the bot's fourth tap
json.dump(t, open(sys.argv[3], "w"))
PY
out=$("$game" $quiet --replay "$work/bad-hash.json" 2>&1)
[ $? -eq 1 ] || { echo "$out"; fail "a changed hash was not found"; }
echo "$out" | grep -q "differs from the recording from frame 420 on (the first state hash that differs; frame 410 was the same)" ||
  { echo "$out"; fail "the changed hash's frame is not named"; }
out=$("$game" $quiet --replay "$work/no-tap.json" 2>&1)
[ $? -eq 1 ] || { echo "$out"; fail "a missing tap was not found"; }
echo "$out" | grep -q "differs from the recording from frame [0-9]* on" || { echo "$out"; fail "no frame named for a missing tap"; }
echo "tampered: found"

# 4. Files that do not read: exit 2, one line naming the file, where and why.
bad() {  # NAME CONTENT EXPECTED
  printf '%s' "$2" >"$work/$1.json"
  out=$("$game" $quiet --replay "$work/$1.json" 2>&1)
  status=$?
  [ $status -eq 2 ] || { echo "$out"; fail "$1: exit $status, not 2"; }
  echo "$out" | grep -qF -- "$work/$1.json: $3" || { echo "$out"; fail "$1: expected \"$3\""; }
}
ok='"format":"tumblepaw-recording","version":1,"game":"0.1.0","seed":1,"start":{"mode":"play","scene":"LevelGame","level":1,"store":{}},"frames":20,"hashEvery":10'
bad syntax '{"format": "tumblepaw-recording",
  "version": 1,,}' 'line 2: not JSON'
bad notobject '[1]' '/: expected a recording (a JSON object), found array'
bad format '{"format":"other","version":1}' '/format: expected "tumblepaw-recording", found "other"'
bad version "{${ok%%,\"version\"*},\"version\":4}" '/version: this game reads versions 1 to 3, found 4'
bad pastend "{${ok},\"inputs\":[{\"frame\":21,\"tap\":true}],\"hashes\":[],\"check\":{\"value\":\"0\"}}" \
  '/inputs/0/frame: frame 21 is past the recording'"'"'s 20 frames'
bad order "{${ok},\"inputs\":[{\"frame\":5,\"tap\":true},{\"frame\":5,\"tap\":true}],\"hashes\":[],\"check\":{}}" \
  '/inputs/1/frame: frames must rise: 5 comes after 5'
bad field "{${ok},\"inputs\":[{\"frame\":3,\"tapp\":true}],\"hashes\":[],\"check\":{}}" \
  '/inputs/0/tapp: unknown field of a frame'"'"'s input'
bad pointer "{${ok},\"inputs\":[{\"frame\":3,\"pointer\":[[\"press\",1,2]]}],\"hashes\":[],\"check\":{}}" \
  '/inputs/0/pointer/0: expected ["down"|"move"|"up", x, y], found ["press",1,2]'
bad hashes "{${ok},\"inputs\":[],\"hashes\":[\"0000000000000000\"],\"check\":{\"value\":\"0000000000000000\"}}" \
  '/hashes: expected 2 hashes (one every 10 of 20 frames), found 1'
bad check "{${ok},\"inputs\":[],\"hashes\":[\"0000000000000000\",\"0000000000000000\"],\"check\":{\"value\":\"xyz\"}}" \
  '/check/value: expected 16 hex digits, found "xyz"'
bad missing '{"format":"tumblepaw-recording","version":1}' '/: the field "game" is missing'
out=$("$game" $quiet --replay "$work/none.json" 2>&1)
[ $? -eq 2 ] && echo "$out" | grep -qF "$work/none.json: cannot open the recording" || { echo "$out"; fail "a missing file"; }
echo "bad files: one line each, exit 2"

# 5. Input written by hand (no check value): a restart from the game-over
#    panel and a visit to the map. Played with --record, every click goes
#    through, and the recording made replays the same.
for name in restart_after_death map_visit; do
  "$game" $quiet --replay "$fixtures/../../app/fixtures/$name.json" --record "$work/$name.json" \
    --data-dir "$work/$name" >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail "$name did not play"; }
  ! grep -q "frame [0-9]*: " "$work/$name.log" || { cat "$work/$name.log"; fail "$name: a click did not go through"; }
  out=$("$game" $quiet --replay "$work/$name.json" 2>&1) || { echo "$out"; fail "$name does not replay the same"; }
  echo "$out" | grep -q "the same as recorded" || { echo "$out"; fail "$name: nothing compared"; }
  echo "$name: replays the same"
done

# 6. A scenario script, recorded: the recording holds the script, and replays
#    it to the same state; a script changed inside the recording is found at
#    the first hash that differs.
scenarios="$fixtures/../../scenarios"
rec="$work/scenario.json"
"$game" $quiet --scenario "$scenarios/back_to_map.scn" --data-dir "$work/scn" --record "$rec" >/dev/null \
  2>"$work/scn.err" || { cat "$work/scn.err"; fail "the scenario did not pass while recorded"; }
recorded=$(sed -n 's/.*check value \([0-9a-f]*\)).*/\1/p' "$work/scn.err")
out=$("$game" $quiet --replay "$rec" --data-dir "$work/scn-replay" 2>&1) ||
  { echo "$out"; fail "the scenario does not replay the same"; }
echo "$out" | grep -q "check value $recorded$" || { echo "$out"; fail "the scenario: not the recorded check value"; }
python3 - "$rec" "$work/scenario-changed.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
assert "set int ValueMaxLevel 3" in r["start"]["script"]
r["start"]["script"] = r["start"]["script"].replace("set int ValueMaxLevel 3", "set int ValueMaxLevel 2")
json.dump(r, open(sys.argv[2], "w"))
PY
out=$("$game" $quiet --replay "$work/scenario-changed.json" 2>&1)
[ $? -eq 1 ] || { echo "$out"; fail "a changed script was not found"; }
echo "$out" | grep -q "differs from the recording from frame 10 on" || { echo "$out"; fail "no frame named for the changed script"; }
echo "scenario: replays the same, a changed script is found"

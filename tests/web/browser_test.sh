#!/usr/bin/env bash
# Runs browser_test.mjs with the frames at which the native bot closes level
# 1's help panel and taps for its first turn, read from a recording of the bot.
# Usage: browser_test.sh NATIVE_BINARY BUILD_WEB NPM_DIR OUT_DIR
set -euo pipefail
native="$1" web="$2" npm="$3" out="$4"
here="$(cd "$(dirname "$0")" && pwd)"
[ -d "$npm/node_modules/puppeteer-core" ] || { echo "FAIL: no puppeteer-core in $npm (make web-test installs it)"; exit 1; }
rm -rf "$out" && mkdir -p "$out"
"$native" --autoplay --headless --levels 1 --data-dir "$out/native" --record "$out/level1.json" >"$out/native.txt" 2>&1
read -r close tap < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))
close = min(i["frame"] for i in r["inputs"] if "Popups/HelpPanel/Panel/Close" in i.get("clicks", []))
print(close, min(i["frame"] for i in r["inputs"] if i.get("tap")))' "$out/level1.json")
# Where the character is after the frame before the bot's first tap: the page
# taps once its character has come as far (the tap lands in the next frame).
python3 -c '
import json, sys
close, frames = int(sys.argv[1]), int(sys.argv[2])
json.dump({"format": "tumblepaw-recording", "version": 3, "game": "test", "seed": 1,
           "start": {"mode": "play", "scene": "LevelGame", "level": 1, "store": {}}, "frames": frames,
           "hashEvery": 10, "inputs": [{"frame": close, "clicks": ["Popups/HelpPanel/Panel/Close"]}]},
          open(sys.argv[3], "w"))' "$close" "$((tap - 1))" "$out/before-tap.json"
"$native" --headless --replay "$out/before-tap.json" --record "$out/before-tap-run.json" >"$out/before-tap.txt" 2>&1
tapY=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["check"]["state"]["characters"][0][1])' "$out/before-tap-run.json")
exec node "$here/browser_test.mjs" "$web" "$npm" "$out" "$close" "$tapY"

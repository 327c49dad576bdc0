#!/usr/bin/env bash
# Runs browser_test.mjs with the frame at which the native bot taps for level
# 1's first turn, read from a recording of the bot.
# Usage: browser_test.sh NATIVE_BINARY BUILD_WEB NPM_DIR OUT_DIR
set -euo pipefail
native="$1" web="$2" npm="$3" out="$4"
here="$(cd "$(dirname "$0")" && pwd)"
[ -d "$npm/node_modules/puppeteer-core" ] || { echo "FAIL: no puppeteer-core in $npm (make web-test installs it)"; exit 1; }
rm -rf "$out" && mkdir -p "$out"
"$native" --autoplay --headless --levels 1 --data-dir "$out/native" --record "$out/level1.json" >"$out/native.txt" 2>&1
tap=$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); print(min(i["frame"] for i in r["inputs"] if i.get("tap")))' "$out/level1.json")
exec node "$here/browser_test.mjs" "$web" "$npm" "$out" "$tap"

#!/bin/sh
# Runs the bot headless on a fresh data folder, so that what an earlier run
# stored (unlocked characters, best results) does not change this one.
# Usage: run-autoplay.sh GAME DATA_DIR [ARGS...]
set -eu
game=$1 data=$2
shift 2
rm -rf "$data"
mkdir -p "$data"
exec "$game" --headless --autoplay --data-dir "$data" "$@"

#!/bin/sh
# Runs one scenario with a data folder of its own, fresh each time.
# usage: run-scenario.sh BINARY DATA_DIR SCENARIO [extra options]
set -eu
binary=$1 data=$2 scenario=$3
shift 3
rm -rf "$data"
exec "$binary" --headless --data-dir "$data" --scenario "$scenario" "$@"

#!/bin/sh
# The generator keeps the contract for other seeds too, and a seed always gives
# the same files: generates with each SEED into WORK (levelgen checks what it
# wrote and exits non-zero on a violation), then writes the default seed again
# and compares it with the build's own set, byte for byte.
# usage: generate_seeds.sh LEVELGEN WORK GENERATED SEED...
set -eu
levelgen=$1 work=$2 generated=$3
shift 3
rm -rf "$work"
for seed in "$@"; do
  "$levelgen" --out "$work/seed-$seed" --seed "$seed"
done
if [ "$#" -ge 2 ] && diff -rq "$work/seed-$1" "$work/seed-$2" >/dev/null; then
  echo "seeds $1 and $2 gave the same levels"
  exit 1
fi
"$levelgen" --out "$work/default"
diff -r "$generated/Resources" "$work/default/Resources"

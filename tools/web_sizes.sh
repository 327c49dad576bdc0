#!/usr/bin/env bash
# The browser build's download: each file as served and gzipped, and the
# wasm and data together (target: at most 3 MB gzipped).
set -euo pipefail
dir="$1"
total=0
for f in tumblepaw.html tumblepaw.js tumblepaw.wasm tumblepaw.data; do
  [ -f "$dir/$f" ] || { echo "web sizes: no $dir/$f" >&2; exit 1; }
  raw=$(stat -c %s "$dir/$f")
  gz=$(gzip -9 -c "$dir/$f" | wc -c)
  case "$f" in *.wasm|*.data) total=$((total + gz)) ;; esac
  printf 'web: %-16s %9d bytes, %9d gzipped\n' "$f" "$raw" "$gz"
done
awk -v t="$total" 'BEGIN { printf "web: wasm and data together %.2f MB gzipped (target at most 3 MB)\n", t / 1000000 }'

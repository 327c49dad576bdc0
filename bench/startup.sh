#!/usr/bin/env bash
# Cold start to the first presented frame, and peak memory, of the game
# against a bare SDL2 program that opens a window and presents one frame.
# Both run alternately in the same X server, so the ratio holds on a noisy
# machine. usage: startup.sh GAME BARE [RUNS]
set -euo pipefail
game=$1 bare=$2 runs=${3:-15}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

measure() {  # prints "seconds peak_kib"
  /usr/bin/time -f "%e %M" -o "$data/t" "$@" >/dev/null 2>&1
  cat "$data/t"
}

game_times=() bare_times=() game_mem=() bare_mem=()
for _ in $(seq "$runs"); do
  read -r t m < <(measure "$game" --frames 1 --scene Showcase --data-dir "$data/store" --log-level warn)
  game_times+=("$t") game_mem+=("$m")
  read -r t m < <(measure "$bare")
  bare_times+=("$t") bare_mem+=("$m")
done

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
gt=$(median "${game_times[@]}") bt=$(median "${bare_times[@]}")
gm=$(median "${game_mem[@]}") bm=$(median "${bare_mem[@]}")
awk -v gt="$gt" -v bt="$bt" -v gm="$gm" -v bm="$bm" -v n="$runs" 'BEGIN {
  printf "startup (median of %d): game %.3f s, bare SDL2 %.3f s, ratio %.2f (target <= 2)\n", n, gt, bt, gt / bt
  printf "peak memory (median):   game %d KiB, bare SDL2 %d KiB, ratio %.2f (target <= 1.5)\n", gm, bm, gm / bm
}'

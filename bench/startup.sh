#!/usr/bin/env bash
# Cold start to the first presented frame, and peak memory, of the game
# against a bare SDL2 program that opens a window and presents one frame.
# The game starts as a player's launch does: the play scene, opening on the
# level map with all its level buttons, on a fresh store.
# Both say on the wall clock when their first frame was presented; start-up is
# that moment less the moment this script launched them. The whole run, exit
# included, is shown too. Both run alternately in the same X server, so the
# ratios hold on a noisy machine. usage: startup.sh GAME BARE [RUNS]
set -euo pipefail
game=$1 bare=$2 runs=${3:-15}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

measure() {  # prints "first_present_seconds whole_run_seconds peak_kib"
  local launched presented
  launched=$(date +%s%N)
  /usr/bin/time -f "%e %M" -o "$data/t" "$@" >"$data/out" 2>&1
  presented=$(sed -n 's/.*first frame presented at \([0-9]*\) ns.*/\1/p' "$data/out" | head -n 1)
  if [[ -z $presented ]]; then
    echo "startup.sh: $1 did not say when it presented its first frame:" >&2
    cat "$data/out" >&2
    exit 1
  fi
  echo "$(( (presented - launched) / 1000 )) $(cat "$data/t")" | awk '{printf "%.4f %s %s\n", $1 / 1e6, $2, $3}'
}

game_first=() bare_first=() game_times=() bare_times=() game_mem=() bare_mem=()
for _ in $(seq "$runs"); do
  read -r f t m < <(measure "$game" --frames 1 --data-dir "$data/store" --log-level debug)
  game_first+=("$f") game_times+=("$t") game_mem+=("$m")
  read -r f t m < <(measure "$bare")
  bare_first+=("$f") bare_times+=("$t") bare_mem+=("$m")
done

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
gf=$(median "${game_first[@]}") bf=$(median "${bare_first[@]}")
gt=$(median "${game_times[@]}") bt=$(median "${bare_times[@]}")
gm=$(median "${game_mem[@]}") bm=$(median "${bare_mem[@]}")
awk -v gf="$gf" -v bf="$bf" -v gt="$gt" -v bt="$bt" -v gm="$gm" -v bm="$bm" -v n="$runs" 'BEGIN {
  printf "first frame (median of %d): game %.3f s, bare SDL2 %.3f s, ratio %.2f (target <= 2)\n", n, gf, bf, gf / bf
  printf "whole run, exit included:   game %.3f s, bare SDL2 %.3f s, ratio %.2f\n", gt, bt, gt / bt
  printf "peak memory (median):       game %d KiB, bare SDL2 %d KiB, ratio %.2f (target <= 1.5)\n", gm, bm, gm / bm
}'

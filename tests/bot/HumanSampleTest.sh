#!/bin/sh
# The person-model bot over a sample of levels, two seeds each, every run on a
# fresh data folder. Each run must meet the bar (exit 0; 1 says it is missed,
# and the test fails), print a row for its level with the tries finished,
# name where every try that was not finished died, and print the same table
# when it runs again with the same seeds.
# Usage: HumanSampleTest.sh GAME WORK_DIR LEVEL...
set -eu
game=$1 work=$2
shift 2
rm -rf "$work"
mkdir -p "$work"
fail=0
for level in "$@"; do
  for pass in 1 2; do
    data="$work/data-$level-$pass"
    mkdir -p "$data"
    status=0
    "$game" --headless --autoplay --human --levels "$level" --seeds 1-2 --data-dir "$data" \
      >"$work/table-$level-$pass.txt" 2>"$work/log-$level-$pass.txt" || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
      echo "level $level: exit status $status"; tail -5 "$work/log-$level-$pass.txt"; fail=1; continue
    fi
    table="$work/table-$level-$pass.txt"
    row=$(awk -v l="$level" '$1 == l && $2 ~ /^[0-9]+\/2$/ { print $2 }' "$table")
    if [ -z "$row" ]; then
      echo "level $level: no row \"$level  N/2\" in the table:"; cat "$table"; fail=1; continue
    fi
    finished=${row%/2}
    deaths=$(grep -cE "^ +seed [12]: .* at \(-?[0-9.]+, -?[0-9.]+\), cell \(-?[0-9]+, -?[0-9]+\) of level $level, [0-9.]+/s, camera [a-z ]+; " "$table" || true)
    if [ "$deaths" -ne $((2 - finished)) ]; then
      echo "level $level: $finished of 2 finished, but $deaths tries named with where they died:"; cat "$table"; fail=1
    fi
    if ! grep -qE "^human: $finished of 2 tries finished" "$table"; then
      echo "level $level: the overall figure does not say $finished of 2:"; cat "$table"; fail=1
    fi
    met=0
    grep -qE "^human: target .*: met$" "$table" && met=1
    if { [ "$met" -eq 1 ] && [ "$status" -ne 0 ]; } || { [ "$met" -eq 0 ] && [ "$status" -ne 1 ]; }; then
      echo "level $level: exit status $status does not match the target line:"; grep "^human: target" "$table"; fail=1
    elif [ "$met" -eq 0 ]; then
      echo "level $level, pass $pass: the person-model bot misses the bar:"; cat "$table"; fail=1
    fi
  done
  # The real time of the run is the one thing allowed to differ.
  sed 's/ in [0-9.]* s$//' "$work/table-$level-1.txt" >"$work/same-$level-1.txt"
  sed 's/ in [0-9.]* s$//' "$work/table-$level-2.txt" >"$work/same-$level-2.txt"
  if ! diff -u "$work/same-$level-1.txt" "$work/same-$level-2.txt"; then
    echo "level $level: the same seeds gave another table"; fail=1
  fi
  cat "$work/table-$level-1.txt"
done
exit $fail

#!/bin/sh
# Runs `levelgen --validate FOLDER` from WORKDIR and compares what it prints
# with EXPECTED, line for line, and its exit status with STATUS.
# usage: validate_fixture.sh LEVELGEN WORKDIR FOLDER EXPECTED STATUS
set -u
levelgen=$1 workdir=$2 folder=$3 expected=$4 status=$5
cd "$workdir" || exit 1
out=$("$levelgen" --validate "$folder" 2>/dev/null)
got=$?
if [ "$got" -ne "$status" ]; then
  echo "levelgen --validate $folder: exit $got, expected $status"
  printf '%s\n' "$out"
  exit 1
fi
printf '%s\n' "$out" | diff -u "$expected" - || { echo "levelgen --validate $folder: the lines differ (above)"; exit 1; }

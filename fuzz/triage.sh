#!/usr/bin/env bash
# Runs a fuzz target on each saved input and prints what it shows, one line an
# input, grouped: the report's kind (uncaught exception, UBSan, ASan, assert,
# failed property) and the first frame in the game's own code.
# usage: fuzz/triage.sh BUILD_FUZZ TARGET GENERATED_DIR FILE...
set -uo pipefail
build=$1 target=$2 generated=$3
shift 3
export TP_FUZZ_GENERATED="$generated"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
[ -x /usr/lib/llvm-19/bin/llvm-symbolizer ] && export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-19/bin/llvm-symbolizer
for file in "$@"; do
  report=$("$build/fuzz/fuzz_$target" "$file" 2>&1)
  if [ $? -eq 0 ]; then
    echo "no crash | $file"
    continue
  fi
  kind=$(printf '%s\n' "$report" | grep -m1 -oE "what\(\): .*|runtime error: .*|property failed: .*|AddressSanitizer: [a-z-]+|Assertion .*|ERROR: libFuzzer: [a-z-]+" |
    sed -E 's/0x[0-9a-f]+/ADDR/g; s/[0-9]+/N/g' | cut -c1-150)
  frame=$(printf '%s\n' "$report" | grep -m1 -oE " in tp::[^(]*" | sed 's/^ in //' | cut -c1-90)
  echo "$kind | ${frame:-?} | $file"
done | sort

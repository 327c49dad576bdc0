#!/usr/bin/env bash
# Runs each fuzz target for a set time and says how many inputs it ran.
# usage: fuzz/run.sh BUILD_FUZZ SECONDS GENERATED_DIR [TARGET...]
#   BUILD_FUZZ     the fuzz build folder (make fuzz: build-fuzz)
#   SECONDS        how long each target runs (make fuzz: FUZZ_SECONDS, default 60)
#   GENERATED_DIR  the normal build's generated levels (build/generated)
#   TARGET         level_file, scene, posflag (default: all three)
# FUZZ_ARGS adds libFuzzer options, e.g. FUZZ_ARGS="-fork=2 -ignore_crashes=1"
# to keep going past known crashes on a developer's machine.
#
# Each target starts from its seeds (the shipped levels, scenes and templates,
# written into BUILD_FUZZ/seeds/ afresh), from fuzz/corpus/TARGET (kept in
# git, small) and from fuzz/regressions/TARGET (inputs that once crashed: they
# run first, so a crash that comes back fails at once). New inputs go to
# BUILD_FUZZ/corpus/TARGET, which later runs on this machine start from; a
# crash, a sanitizer report or a failed property is saved under
# BUILD_FUZZ/artifacts/TARGET/. Exit 1 when any target found one.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$1 seconds=$2 generated=$3
shift 3
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(level_file scene posflag)
export TP_FUZZ_GENERATED="$generated"
# A sanitizer report stops the input (the build makes UBSan's fatal too);
# LeakSanitizer checks each input that freed less than it took.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Stack traces with names: the symbolizer of the clang that built the targets.
[ -x /usr/lib/llvm-19/bin/llvm-symbolizer ] && export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-19/bin/llvm-symbolizer

seeds() {
  local target=$1 dir=$build/seeds/$1
  rm -rf "$dir" && mkdir -p "$dir"
  case $target in
    level_file)
      cp "$generated"/Resources/Levels/Level1/*.json "$dir"/
      # The readers' own test files: good ones and each kind of bad one.
      for f in "$root"/tests/fixtures/level/Resources/Levels/Level1/*.json; do cp "$f" "$dir/fixture-$(basename "$f")"; done
      ;;
    scene)
      cp "$root"/assets/Scenes/*.json "$dir"/
      find "$root"/assets/Resources/Prefabs -name '*.json' | while read -r f; do
        cp "$f" "$dir/prefab-$(basename "$f")"
      done
      # A few of the generated level templates (each is large; the rest are alike).
      for n in 1 23 60 145; do cp "$generated/Resources/Prefabs/Level$n.json" "$dir/level-template-$n.json"; done
      find "$root"/tests/fixtures -name '*.json' -size -16k | while read -r f; do
        cp "$f" "$dir/fixture-$(echo "${f#"$root"/tests/fixtures/}" | tr / -)"
      done
      ;;
  esac
}

status=0
summary=()
for target in "${targets[@]}"; do
  binary=$build/fuzz/fuzz_$target
  if [ ! -x "$binary" ]; then
    echo "fuzz: no $binary (make fuzz builds it)" >&2
    exit 2
  fi
  seeds "$target"
  corpus=$build/corpus/$target artifacts=$build/artifacts/$target log=$build/fuzz-$target.log
  mkdir -p "$corpus" "$artifacts" "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target"
  dict=()
  [ "$target" != posflag ] && dict=(-dict="$here/json.dict")
  echo "fuzz: $target for $seconds s (log: $log)"
  touch "$log.start"
  # -timeout: an input that takes this long is a hang, kept like a crash.
  # shellcheck disable=SC2086
  "$binary" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "${dict[@]}" ${FUZZ_ARGS:-} "$corpus" "$build/seeds/$target" "$root/fuzz/corpus/$target" \
    "$root/fuzz/regressions/$target" >"$log" 2>&1
  rc=$?
  # With -ignore_crashes (fork mode) libFuzzer goes on past a crash and exits 0:
  # the inputs it saved this run say what it found.
  found_now=$(find "$artifacts" -type f -newer "$log.start" | wc -l)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # Fork mode (FUZZ_ARGS) prints no final stats: its last status line counts them.
  [ -z "$execs" ] && execs=$(sed -n 's/^#\([0-9]*\):.*/\1/p' "$log" | tail -1)
  inputs=$(find "$corpus" -type f | wc -l)
  if [ $rc -eq 0 ] && [ "$found_now" -eq 0 ]; then
    line="fuzz_$target: ${execs:-?} executions in $seconds s, corpus $inputs inputs: no crash"
  elif [ $rc -eq 0 ]; then
    status=1
    line="fuzz_$target: ${execs:-?} executions, FAILED: $found_now inputs saved under $artifacts this run"
    grep -m1 -E "ERROR: |runtime error:|property failed|deadly signal|Assertion" "$log" | sed 's/^/  /'
  else
    status=1
    found=$(grep -o "Test unit written to [^ ]*" "$log" | tail -1 | sed 's/Test unit written to //')
    line="fuzz_$target: ${execs:-?} executions, FAILED (exit $rc): ${found:-see $log}"
    # What was found, for the CI log: the report's first lines.
    grep -m1 -E "ERROR: |runtime error:|property failed|deadly signal|Assertion" "$log" | sed 's/^/  /'
  fi
  echo "$line"
  summary+=("$line")
done
echo "fuzz: summary"
printf '  %s\n' "${summary[@]}"
exit $status

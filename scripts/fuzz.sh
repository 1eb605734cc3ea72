#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (build/fuzz) and runs them.
#
#   scripts/fuzz.sh [SECONDS]   every target in turn for SECONDS (default 60) on half
#                               the cores; new inputs join build/fuzz/corpus/<target>
#   scripts/fuzz.sh --smoke     every target over its seed corpus, then 10 seconds
#
# Prints each target's executions and coverage. A crash is kept in
# build/fuzz/crashes/<target>/ and makes the script fail; once mended, copy the input
# into tests/fuzz/corpus/<target>/ so that every smoke run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-deps.sh

smoke=0
seconds=60
case "${1:-}" in
  --smoke) smoke=1; seconds=10 ;;
  "") ;;
  *[!0-9]*) echo "usage: scripts/fuzz.sh [--smoke | SECONDS]" >&2; exit 2 ;;
  *) seconds=$1 ;;
esac
cores=$(nproc 2>/dev/null || echo 2)
half=$(( cores / 2 > 0 ? cores / 2 : 1 ))

# Absolute paths: the targets change their working directory to the boards they make.
build=$PWD/build/fuzz
CXX=clang++ cmake -S . -B "$build" -DVEXT_FUZZ=ON -DVEXT_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$half" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
failed=()
printf '%-22s %12s %8s %8s\n' target executions cov features
for seeds in "$PWD"/tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  [ -x "$build/$target" ] || { echo "$target: not built" >&2; failed+=("$target"); continue; }
  corpus=$build/corpus/$target
  crashes=$build/crashes/$target
  log=$build/logs/$target.log
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  args=(-max_total_time="$seconds" -artifact_prefix="$crashes/" -print_final_stats=1)
  if [ $smoke -eq 0 ] && [ "$half" -gt 1 ]; then args+=(-fork="$half"); fi
  # Work in a scratch directory: the targets make their boards under TMPDIR.
  status=0
  scratch=$(mktemp -d)
  TMPDIR=$scratch "$build/$target" "${args[@]}" "$corpus" "$seeds" >"$log" 2>&1 </dev/null || status=$?
  rm -rf "$scratch"
  # A single process reports "stat::number_of_executed_units"; fork mode its last "#N:" line.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\):.*/\1/p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-22s %12s %8s %8s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}"
  if [ $status -ne 0 ] || [ -n "$(ls -A "$crashes")" ]; then
    echo "  $target found a fault: see $log and $crashes/" >&2
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi

#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, and one with the address and
# undefined-behaviour sanitizers; then a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
for variant in release sanitize; do
  dir=build/$variant
  if [ "$variant" = sanitize ]; then opts=(-DVEXT_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug); else opts=(-DCMAKE_BUILD_TYPE=Release); fi
  echo "== $variant build"
  cmake -S . -B "$dir" "${opts[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $variant tests"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" </dev/null)
done
echo "== fuzz smoke"
scripts/fuzz.sh --smoke

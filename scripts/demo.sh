#!/usr/bin/env bash
# Builds the programs, creates the sample board and runs vextril on it.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/ensure-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
board=build/sample-board
rm -rf "$board"
build/release/vext-sample-board "$board"
cd "$board/ADDON"
export VEXT_DRIVE_C="$(cd .. && pwd)"
vextril=../../release/vextril
echo "\$ vextril HELP"
"$vextril" HELP
echo
echo
echo "\$ vextril [Night Owl] R 50"
"$vextril" "[Night Owl]" R 50
echo "(exit code $?)"
echo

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
echo
# The main job: a CP437 ANSI screen full of codes becomes the caller's own screen.
echo "\$ vextril [Night Owl] P samples/sample_screen.ans SCREEN.ANS \"Door game night is Friday!\" NONVERBOSE"
"$vextril" "[Night Owl]" P ../../../samples/sample_screen.ans SCREEN.ANS "Door game night is Friday!" NONVERBOSE
echo "(exit code $?)"
echo "\$ iconv -f CP437 -t UTF-8 SCREEN.ANS"
iconv -f CP437 -t UTF-8 SCREEN.ANS
echo
echo
# The same screen on a board of today's host (1.30 to 1.40): other record sizes,
# dates kept as seconds, prompts in language files, no STRING.DAT.
cd ../../..
today=build/sample-board-today
rm -rf "$today"
build/release/vext-sample-board "$today" --generation G4
cd "$today/ADDON"
export VEXT_DRIVE_C="$(cd .. && pwd)"
echo "\$ vext-sample-board DIR --generation G4; vextril [Night Owl] P samples/sample_screen.ans SCREEN.ANS \"Door game night is Friday!\" NONVERBOSE"
"$vextril" "[Night Owl]" P ../../../samples/sample_screen.ans SCREEN.ANS "Door game night is Friday!" NONVERBOSE
echo "(exit code $?)"
echo "\$ iconv -f CP437 -t UTF-8 SCREEN.ANS"
iconv -f CP437 -t UTF-8 SCREEN.ANS
echo

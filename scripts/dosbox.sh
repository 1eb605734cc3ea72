#!/usr/bin/env bash
# The DOSBox tests (tests/dosbox/), headless in Debian's DOSBox: the door through the
# spool folder on the release build; the DOS start-up, assembled with nasm; then the
# DOS programs (VEXTRIL.EXE and VEXTCFG.EXE against the native programs, and the DOS
# zip), built first with the cross toolchain (scripts/dos-build.sh; the toolchain is
# built once, about 7 minutes on 8 cores and 18 on 2, and cached outside
# the tree). Installs dosbox and nasm where they are missing.
# VEXT_SKIP_DOS=1 leaves the DOS programs out.
set -uo pipefail
cd "$(dirname "$0")/.."
missing=()
command -v dosbox >/dev/null 2>&1 || missing+=(dosbox)
command -v nasm >/dev/null 2>&1 || missing+=(nasm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null || exit 1
fi
status=0
tests/dosbox/door_test.sh "${1:-build/release}" || status=1
echo "== DOSBox: the DOS start-up"
tests/dosbox/startup_test.sh || status=1
if [ "${VEXT_SKIP_DOS:-}" = 1 ]; then
  echo "skipped: the DOS programs (VEXT_SKIP_DOS=1)"
  exit $status
fi
echo "== DOSBox: the DOS programs"
start=$(date +%s)
if scripts/dos-build.sh build/dos >/dev/null; then
  echo "built build/dos/VEXTRIL.EXE ($(stat -c %s build/dos/VEXTRIL.EXE) bytes)," \
    "VEXTCFG.EXE ($(stat -c %s build/dos/VEXTCFG.EXE) bytes) and the DOS zip in $(($(date +%s) - start)) s"
  tests/dosbox/dos_tool_test.sh "${1:-build/release}" build/dos || status=1
  tests/dosbox/dos_console_test.sh "${1:-build/release}" build/dos || status=1
  tests/dosbox/editor_test.sh "${1:-build/release}" build/dos || status=1
  tests/dosbox/dos_zip_test.sh "${1:-build/release}" build/dos || status=1
else
  echo "FAIL: the DOS build"
  status=1
fi
exit $status

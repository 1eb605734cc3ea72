#!/usr/bin/env bash
# The DOSBox tests, headless (tests/dosbox/), on the release build: the door through
# the spool folder; then the DOS programs, built first with the cross toolchain
# (scripts/dos-build.sh; the toolchain is built once, about 5 minutes on 15 cores and
# half an hour on 2, and cached outside the tree). Installs dosbox where it is
# missing. VEXT_SKIP_DOS=1 leaves the DOS programs out.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v dosbox >/dev/null 2>&1; then
  echo "Installing: dosbox"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq dosbox >/dev/null
fi
tests/dosbox/door_test.sh "${1:-build/release}"
if [ "${VEXT_SKIP_DOS:-}" = 1 ]; then
  echo "skipped: the DOS programs (VEXT_SKIP_DOS=1)"
  exit 0
fi
echo "== the DOS programs"
start=$(date +%s)
scripts/dos-build.sh build/dos >/dev/null
echo "built build/dos/VEXTRIL.EXE ($(stat -c %s build/dos/VEXTRIL.EXE) bytes) in $(( $(date +%s) - start )) s"
tests/dosbox/dos_tool_test.sh "${1:-build/release}" build/dos

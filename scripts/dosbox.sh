#!/usr/bin/env bash
# The DOSBox tests (tests/dosbox/), headless in Debian's DOSBox: the door through the
# spool folder on the release build, then the DOS start-up, assembled with nasm.
# Installs dosbox and nasm where they are missing.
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
exit $status

#!/usr/bin/env bash
# The door through the spool folder in Debian's DOSBox, headless (tests/dosbox/):
# installs dosbox where it is missing, then runs the tests on the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v dosbox >/dev/null 2>&1; then
  echo "Installing: dosbox"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq dosbox >/dev/null
fi
tests/dosbox/door_test.sh "${1:-build/release}"

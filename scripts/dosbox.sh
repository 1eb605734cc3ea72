#!/usr/bin/env bash
# The DOSBox tests (tests/dosbox/), headless in Debian's DOSBox: the door through the
# spool folder on the release build; the DOS start-up, assembled with nasm; then the
# DOS programs (VEXTRIL.EXE and VEXTCFG.EXE against the native programs, the DOS zip,
# quoted words on the door's line), built first with the cross toolchain
# (scripts/dos-build.sh; the toolchain is built once, about 7 minutes on 8 cores and 18
# on 2, and cached outside the tree). Installs dosbox and nasm where they are missing.
# The start-up and the DOS programs run on each of the start-up's ways: raw, DOSBox
# as it starts (the start-up's own switch from real mode); vcpi, with the VCPI test
# server tests/dosbox/vcpi_host.asm resident; dpmi, with the DPMI test host
# tests/dosbox/dpmi_host.asm resident (tests/dosbox/dpmi_test.sh).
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

# The ways, each with its resident test host (none for raw), built here; way 1's
# cases, with its own rules checked by a client that breaks them, are dpmi_test.sh's.
ways=(raw vcpi)
hosts=$(mktemp -d)
trap 'rm -rf "$hosts"' EXIT
way_host() {  # way_host WAY: DOSBOX_PRELOAD for the way
  DOSBOX_PRELOAD=
  export DOSBOX_PRELOAD
  case $1 in
    raw) ;;
    vcpi) nasm -f bin -o "$hosts/VCPIHOST.COM" tests/dosbox/vcpi_host.asm || return 1
      DOSBOX_PRELOAD=$hosts/VCPIHOST.COM ;;
    *) echo "FAIL: no test host for way $1"; return 1 ;;
  esac
}
for way in "${ways[@]}"; do
  echo "== DOSBox: the DOS start-up, way $way"
  way_host "$way" && tests/dosbox/startup_test.sh "$way" || status=1
done
if [ "${VEXT_SKIP_DOS:-}" = 1 ]; then
  echo "== DOSBox: the DOS start-up under the DPMI test host"
  tests/dosbox/dpmi_test.sh || status=1
  echo "skipped: the DOS programs (VEXT_SKIP_DOS=1)"
  exit $status
fi
echo "== DOSBox: the DOS programs"
start=$(date +%s)
if scripts/dos-build.sh build/dos >/dev/null; then
  echo "built build/dos/VEXTRIL.EXE ($(stat -c %s build/dos/VEXTRIL.EXE) bytes)," \
    "VEXTCFG.EXE ($(stat -c %s build/dos/VEXTCFG.EXE) bytes) and the DOS zip in $(($(date +%s) - start)) s"
  for way in "${ways[@]}"; do
    echo "== DOSBox: VEXTRIL.EXE and VEXTCFG.EXE, way $way"
    way_host "$way" || { status=1; continue; }
    tests/dosbox/dos_tool_test.sh "${1:-build/release}" build/dos || status=1
    tests/dosbox/editor_test.sh "${1:-build/release}" build/dos || status=1
  done
  DOSBOX_PRELOAD=
  tests/dosbox/dos_console_test.sh "${1:-build/release}" build/dos || status=1
  tests/dosbox/dos_zip_test.sh "${1:-build/release}" build/dos || status=1
  tests/dosbox/door_quote_test.sh "${1:-build/release}" build/dos || status=1
  echo "== DOSBox: the start-up and the DOS programs under the DPMI test host"
  tests/dosbox/dpmi_test.sh "${1:-build/release}" build/dos || status=1
else
  echo "FAIL: the DOS build"
  status=1
fi
exit $status

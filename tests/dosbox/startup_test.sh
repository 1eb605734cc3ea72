#!/usr/bin/env bash
# The DOS start-up (platform/dos/startup/) in Debian's DOSBox, headless: the stub and
# the test payload (startup_payload.asm) are assembled with nasm and joined as DOS
# programs, which run under CAPTURE.COM: their standard output and error go to a
# file, followed by "ERRORLEVEL N". Usage: startup_test.sh [WAY]
#   raw   DOSBox as it starts: the start-up's own switch from real mode, XMS;
#   vcpi  VCPIHOST.COM (vcpi_host.asm) resident: VCPI, and the host's /CHECK after
#         every case (the run kept its rules and gave back all it took).
# DOSBOX_PRELOAD, where set, is the way's resident host; vcpi builds its own.
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
. "$src/tests/dosbox/lib.sh"
way=${1:-raw}
case $way in
  raw) mode=2 DOSBOX_PRELOAD= ;;
  vcpi) mode=3
    if [ -z "${DOSBOX_PRELOAD:-}" ]; then
      mkdir -p "$work/y"
      nasm -f bin -o "$work/y/VCPIHOST.COM" "$src/tests/dosbox/vcpi_host.asm" || { echo "FAIL: nasm"; exit 1; }
      DOSBOX_PRELOAD=$work/y/VCPIHOST.COM
    fi ;;
  dpmi) mode=1 ;;
  *) echo "startup_test.sh: no way '$way' (raw, vcpi or dpmi)"; exit 2 ;;
esac
export DOSBOX_PRELOAD
host=
[ -n "${DOSBOX_PRELOAD:-}" ] && host="Y:\\$(basename "$DOSBOX_PRELOAD")"
echo "way: $way${host:+, $host resident}"

c=$work/c
mkdir -p "$c"
if ! nasm -f bin -I "$src/platform/dos/startup/" -o "$work/stub.exe" "$src/platform/dos/startup/stub.asm" ||
   ! nasm -f bin -o "$work/payload.bin" "$src/tests/dosbox/startup_payload.asm" ||
   ! nasm -f bin -DMINHEAP=0x10000000 -o "$work/big.bin" "$src/tests/dosbox/startup_payload.asm" ||
   ! nasm -f bin -DFAILHOOK=1 -o "$work/hook.bin" "$src/tests/dosbox/startup_payload.asm" ||
   ! nasm -f bin -DFAILHOOK=2 -o "$work/hook2.bin" "$src/tests/dosbox/startup_payload.asm" ||
   ! nasm -f bin -o "$c/CAPTURE.COM" "$src/tests/dosbox/capture.asm"; then
  echo "FAIL: nasm"
  exit 1
fi
cat "$work/stub.exe" "$work/payload.bin" > "$c/P.EXE"
cat "$work/stub.exe" "$work/big.bin" > "$c/BIG.EXE"           # asks for 256 MiB of heap
cat "$work/stub.exe" "$work/hook.bin" > "$c/HOOK.EXE"         # ends itself after a fault
cat "$work/stub.exe" "$work/hook2.bin" > "$c/HOOK2.EXE"       # ... and faults there too
cp "$work/stub.exe" "$c/STUB.EXE"                               # no payload
printf '\xb8\x00\xb8\x8e\xe0\x8e\xe8\xc3' > "$c/FSGS.COM"       # leaves FS = GS = B800h
{ cat "$work/stub.exe"; head -c 1000 "$work/payload.bin"; } > "$c/CUT.EXE"  # cut short
echo "stub.exe: $(stat -c %s "$work/stub.exe") bytes"

# The memory the payload needs, in KiB: bssEnd + stack + minHeap, in whole pages.
bss_end=$(od -An -tu4 -j12 -N4 "$work/payload.bin" | tr -d ' ')
kib() { echo $(( ((bss_end + 16384 + $1 + 4095) / 4096) * 4 )); }
need_kib=$(kib 65536) big_kib=$(kib 268435456)

ok_line() { echo "payload: tail=\\[run $1\\] mode=$mode esp=ok bss=ok file=ok ints=ok xms=${2:-yes} last=ok"; }
stops=' the program stops\.'
in_switch="^Exception 0Dh in the start-up \\(0050:[0-9A-F]{8}\\)"

# The cases: WAYS | NAME | DOSBox configuration ("-": the default, 16 MiB) | the
# command, run under CAPTURE, after the commands before it, each followed by ';'
# | what it prints: extended regular expressions, one a line, joined by '~'.
# One DOSBox runs each configuration's cases in turn, so each later case also
# shows that the end before it left DOSBox running, with its XMS freed ("run" takes
# all there is) and the payload's bss cleared (it dirties it on its way out).
nohide='[dos];xms=false;ems=false'
cases=(
  "*|a run: tail, file, BIOS calls, last byte, code|-|P.EXE run 7|^$(ok_line 7)\$~^ERRORLEVEL 007\$"
  "*|division by zero|-|P.EXE div|^Exception 00h at 00000800;$stops\$~^ERRORLEVEL 255\$"
  "*|general protection fault|-|P.EXE gp|^Exception 0Dh at 00000810;$stops\$~^ERRORLEVEL 255\$"
  "*|the program's own end after an exception: fresh stack, number and offset|-|HOOK.EXE div|^ERRORLEVEL 100\$"
  "*|the program's own end after a general protection fault|-|HOOK.EXE gp|^ERRORLEVEL 113\$"
  "*|a fault in the program's own end: the start-up's line|-|HOOK2.EXE div|^Exception 00h at [0-9A-F]{8};$stops\$~^ERRORLEVEL 255\$"
  "*|Ctrl-C: int 23h in a DOS call|-|P.EXE ctrlc|^ERRORLEVEL 255\$"
  "*|a payload asking more than there is|-|BIG.EXE run 1|^Not enough memory: $big_kib KiB needed, [0-9]+ KiB free\.\$~^ERRORLEVEL 255\$"
  "*|the stub without a payload|-|STUB.EXE run 1|^No 32-bit program follows the start-up code in C:\\\\STUB\\.EXE\\.\$~^ERRORLEVEL 255\$"
  "*|a payload cut short|-|CUT.EXE run 1|^Cannot read C:\\\\CUT\\.EXE\\.\$~^ERRORLEVEL 255\$"
  "*|FS and GS left at B800h by a program before: not taken into protected mode|-|FSGS.COM;P.EXE run 8|^$(ok_line 8)\$~^ERRORLEVEL 008\$"
  "vcpi|a fault in the server's switch back, once: the start-up's line, the end|-|$host /FAULT=1;P.EXE run 3|$in_switch;$stops\$~^ERRORLEVEL 255\$"
  "vcpi|a fault in every switch back: the line from real mode, no hang|-|$host /FAULT=1+;P.EXE run 3|$in_switch;$stops\$~^ERRORLEVEL 255\$"
  "vcpi|a fault in a switch after the program's calls: their place too|-|$host /FAULT=5;P.EXE run 3|$in_switch from [0-9A-F]{8};$stops\$~^ERRORLEVEL 255\$"
  "*|a run after every kind of end|-|P.EXE run 9|^$(ok_line 9)\$~^ERRORLEVEL 009\$"
  "raw|memsize=1: no extended memory|[dosbox];memsize=1|P.EXE run 7|^(Not enough memory: $need_kib KiB needed, 0 KiB free\.|No XMS driver: .*)\$~^ERRORLEVEL 255\$"
  "*|memsize=4|[dosbox];memsize=4|P.EXE run 5|^$(ok_line 5)\$~^ERRORLEVEL 005\$"
  "vcpi|XMS hidden: the memory from the server's pages|$nohide|P.EXE run 6|^$(ok_line 6 no)\$~^ERRORLEVEL 006\$"
  "vcpi|XMS hidden: an exception gives the pages back|$nohide|P.EXE gp|^Exception 0Dh at 00000810;$stops\$~^ERRORLEVEL 255\$"
  "vcpi|XMS hidden: Ctrl-C gives the pages back|$nohide|P.EXE ctrlc|^ERRORLEVEL 255\$"
  "vcpi|XMS hidden: a payload cut short gives the pages back|$nohide|CUT.EXE run 1|^Cannot read C:\\\\CUT\\.EXE\\.\$~^ERRORLEVEL 255\$"
  "vcpi|XMS hidden: a fault in every switch back, the pages back all the same|$nohide|$host /FAULT=1+;P.EXE run 3|$in_switch;$stops\$~^ERRORLEVEL 255\$"
  "vcpi|XMS hidden: more than the server has|$nohide|BIG.EXE run 1|^Not enough memory: $big_kib KiB needed, [0-9]+ KiB free\.\$~^ERRORLEVEL 255\$"
)
# This way's cases.
mine=()
for entry in "${cases[@]}"; do
  [[ "${entry%%|*}" == "*" || "${entry%%|*}" == "$way" ]] && mine+=("${entry#*|}")
done
cases=("${mine[@]}")

# Under a test host, also its account of each run: its rules kept, all given back.
run_case_groups "$c" "$host"
[ "$(tr -d '\r' < "$c/PAYLOAD.TXT" 2>/dev/null)" == "written by the payload" ] &&
  pass "the file the payload wrote" || fail "PAYLOAD.TXT"

# ERRORLEVEL as DOS's own shell sees it, without CAPTURE.
rm -f "$c/LEVEL.TXT"
printf '%s\n' 'P.EXE run 4 >NUL' 'IF ERRORLEVEL 4 IF NOT ERRORLEVEL 5 ECHO four>LEVEL.TXT' |
  DOSBOX_TIMEOUT=60 dosbox_run "$c"
grep -q four "$c/LEVEL.TXT" 2>/dev/null && pass "ERRORLEVEL in the shell" || fail "ERRORLEVEL in the shell"

# The VCPI host itself catches a client that breaks its rules, and forgets the run:
# a start-up whose DE0Ch call holds its own DS (as the start-up once did, which hangs
# the real Jemm programs); a page given back that was never given; a page kept.
if [ "$way" = vcpi ]; then
  python3 - "$work/stub.exe" "$c/BADDS.EXE" "$work/payload.bin" <<'PY'
import sys
stub = open(sys.argv[1], 'rb').read()
call = bytes.fromhex('66B858008ED866B80CDE')   # mov ax, 58h; mov ds, ax; mov ax, 0DE0Ch
assert stub.count(call) == 1
stub = stub.replace(call, bytes.fromhex('66B810008ED866B80CDE'))
open(sys.argv[2], 'wb').write(stub + open(sys.argv[3], 'rb').read())
PY
  printf '\xb8\x05\xde\x66\xba\x00\x50\x34\x12\xcd\x67\xc3' > "$c/BADFREE.COM"  # DE05h, EDX=12345000h
  printf '\xb8\x04\xde\xcd\x67\xc3' > "$c/HOLD.COM"                          # DE04h, kept
  breaches=(
    "BADDS.EXE run 2|^FAIL: DS 0010h in protected-mode call DE0Ch, not the flat 0058h"
    "BADFREE.COM|^FAIL: DE05h gave back 12345000h, a page not held"
    "HOLD.COM|^FAIL: 1 pages still held"
    "REM|^ok: 0 switches to protected mode, 0 back, 0 page calls; 0 pages given"
  )
  k=0
  for b in "${breaches[@]}"; do
    k=$((k + 1))
    printf '%s >NUL\n%s /CHECK > BREACH%d.TXT\n' "${b%%|*}" "$host" $k
  done | DOSBOX_TIMEOUT=60 dosbox_run "$c"
  k=0
  for b in "${breaches[@]}"; do
    k=$((k + 1))
    got=$(head -1 "$c/BREACH$k.TXT" 2>&1 | tr -d '\r')
    [[ "$got" =~ ${b#*|} ]] && pass "the host's check after ${b%%|*}: $got" || fail "the host's check after ${b%%|*}: $got"
  done
fi

# Many real-mode calls (int 21h AH=30h): timed, not judged by the time.
calls=1000000
[ "$way" = raw ] || calls=100000
start=$(date +%s%N)
echo "CAPTURE CALLS.TXT P.EXE calls $calls" | DOSBOX_TIMEOUT=240 dosbox_run "$c"
took=$(( ($(date +%s%N) - start) / 1000000 ))
if [ "$(tr -d '\r' < "$c/CALLS.TXT" 2>/dev/null)" == $'calls done\nERRORLEVEL 000' ]; then
  pass "$calls int 31h AX=0300h calls, in $took ms with DOSBox's start"
else
  fail "$calls calls"; cat "$c/CALLS.TXT" 2>/dev/null
fi

[ "$way" = raw ] && echo "skipped here: V86 mode; the ways of a VCPI server and a DPMI host" \
  "run with their test hosts (startup_test.sh vcpi, and dpmi)"

exit $((failures > 0))

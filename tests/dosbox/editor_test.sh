#!/usr/bin/env bash
# VEXTCFG.EXE in Debian's DOSBox, headless, against the native editor on a copy of the
# same board: KEYFEED.COM (keyfeed.asm) hands it the keys of each case through int 16h
# and writes the real video memory at each mark; vext-editor-screens runs the same
# keys through the editor in-process and writes its screens the same way. Every mark's
# 80x25 characters and attributes and the cursor (place and visibility) must agree,
# and so must every file of the two boards afterwards. Around each run the screen DOS
# had is written too: it must be the same after the editor ends, mode and cursor
# included. Usage: editor_test.sh BUILD_DIR DOS_BUILD_DIR
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
. "$src/tests/dosbox/lib.sh"
program_test_setup "$@"
mkdir -p "$work/bin"
cp "$dosbuild/VEXTCFG.EXE" "$work/bin/"
nasm -f bin -o "$work/bin/KEYFEED.COM" "$src/tests/dosbox/keyfeed.asm" || { fail "keyfeed.asm"; exit 1; }
# MODE1.COM: 40x25 colour text, as a sysop's screen might be left.
printf '\xb8\x01\x00\xcd\x10\xc3' > "$work/bin/MODE1.COM"
# CAPTURE.COM: the editor's standard output and error, and its ERRORLEVEL, in a file.
nasm -f bin -o "$work/bin/CAPTURE.COM" "$src/tests/dosbox/capture.asm" || { fail "capture.asm"; exit 1; }

# keys FILE SCRIPT: SCRIPT's keys as KEYFEED's words. Characters stand for
# themselves; {.} is a mark; {Name} a key: Enter Esc BS Tab F1-F10, the grey keys Up
# Down Left Right Home End PgUp PgDn Ins Del (E0h, as an enhanced keyboard gives them)
# and with a "k" in front the keypad's (0), CtrlC, and Brk for Ctrl-Break (0000h).
keys() {
  python3 - "$1" "$2" <<'PY'
import re, struct, sys
grey = dict(Up=0x48, Down=0x50, Left=0x4B, Right=0x4D, Home=0x47, End=0x4F,
            PgUp=0x49, PgDn=0x51, Ins=0x52, Del=0x53)
named = {'.': 0xFFFF, 'Enter': 0x1C0D, 'Esc': 0x011B, 'BS': 0x0E08, 'Tab': 0x0F09, 'Brk': 0,
         'CtrlC': 0x2E03}
named.update({'F%d' % n: (0x3A + n) << 8 for n in range(1, 11)})
named.update({k: v << 8 | 0xE0 for k, v in grey.items()})
named.update({'k' + k: v << 8 for k, v in grey.items()})
words = []
for name, ch in re.findall(r'\{([^}]+)\}|(.)', sys.argv[2]):
    words.append(named[name] if name else ord(ch))
open(sys.argv[1], 'wb').write(struct.pack('<%dH' % len(words), *words))
PY
}

# same A B MONO: whether two screen files agree (cells, cursor place, visibility);
# MONO 1 reads B's attributes as the monochrome mapping of A's.
same() {
  python3 - "$@" <<'PY'
import sys
a, b = (open(p, 'rb').read() for p in sys.argv[1:3])
def mono(attr):
    if attr & 0x70: return (attr & 0x80) | 0x70
    fg = attr & 0x0F
    return (attr & 0x80) | (0 if fg == 0 else 0x0F if fg > 8 else 0x07)
if sys.argv[3] == '1':
    a = bytes(mono(c) if i % 2 and i < 4000 else c for i, c in enumerate(a))
ok = len(a) == len(b) == 4004 and a[:4002] == b[:4002] and (a[4002] ^ b[4002]) & 0x20 == 0
if not ok and len(a) == len(b) == 4004:
    for i in range(0, 4000, 2):
        if a[i:i + 2] != b[i:i + 2]:
            print('  first difference at column %d, row %d: %s, native %s' % (
                i // 2 % 80 + 1, i // 160 + 1, b[i:i + 2].hex(), a[i:i + 2].hex()))
            break
    else:
        print('  cursor %s, native %s' % (b[4000:4003].hex(), a[4000:4003].hex()))
sys.exit(0 if ok else 1)
PY
}

# The cases: "name|keys". The board is the sample board with its screen as SAMPLE.ANS.
cases=(
  'menu|{.}{Right}{.}{kRight}{.}{Left}{kLeft}{.}{CtrlC}{.}3{.}{Esc}{.}Q'
  'bbsinfo|1{.}1{.}{End}{BS}{CtrlC}{.}X\{Enter}{.}2{.}{Home}{Del}{Del}{.}{Esc}{.}{Esc}'
  'mciform|2{.}{Down}{Down}{Enter}{.}{Del}{Del}{Del}?{Enter}{.}{Down}{Down}{PgDn}{.}{End}{.}{Enter}{.}{F2}{.}ZQ{Enter}{.}44{Enter}{.}{Esc}{Esc}{Esc}'
  'picker|2{.}{F2}KQ{Enter}?{Enter}{.}{PgDn}{PgDn}{.}{Esc}{.}150{Enter}{.}VOTE{Enter}{.}{F3}{.}Y{.}{Esc}{Esc}'
  'level|3{.}{F2}{.}A{Del}20{Enter}{.}6met.ans{Enter}7met.out{Enter}{.}0{Del}2{Enter}Silver member now{Enter}{.}{Left}{.}{End}{.}{Esc}{.}{Esc}'
  'preview|2{.}{F4}Night Owl{Enter}{.}{F5}SAMPLE.ANS{Enter}{.}{PgDn}{.}{Down}{.}{Esc}{.}{F1}{.}x{.}{F4}{Enter}{.}{Esc}{Esc}'
  'everyesc|1{.}{Esc}{.}2{.}{Esc}{.}3{.}{Esc}{.}{Esc}'
  'check|36SAMPLE.ANS{Enter}7SAMPLE.OUT{Enter}{Esc}4{.}{Down}{.}{End}{.}{Enter}{.}Y{.}{Del}30{Enter}{.}{F5}Night Owl{Enter}{.}{Esc}{.}{Esc}2{F6}{.}{Esc}{Esc}{Esc}'
)

native() {  # native NAME: the case's keys through the native editor
  (cd "$work/$1/native/ADDON" && VEXT_DRIVE_C=$work/$1/native \
    "$build/vext-editor-screens" "$work/$1/dos/ADDON/KEYS.BIN" "$work/$1/shots/S" > "$work/$1/native.out" 2>&1)
}
make_board() {  # make_board DIR
  "$build/vext-sample-board" "$1" >/dev/null && cp "$src/samples/sample_screen.ans" "$1/ADDON/SAMPLE.ANS"
}

# A case's run in DOS: the screen before, the editor, the screen after; ECHO OFF,
# so that nothing is written between them.
run_line() {  # run_line NAME [PRELUDE [EXE]]
  printf 'z:\r\nmount -u c\r\nmount c "%s"\r\nc:\r\ncd \\ADDON\r\n' "$work/$1/dos"
  printf '@ECHO OFF\r\n%s' "${2:-}"
  printf 'ECHO The screen before vextcfg, %s.\r\n' "$1"
  printf 'D:\\KEYFEED I KEYS.BIN D:\\OUT\\%s\\S\r\nD:\\KEYFEED S D:\\OUT\\%s\\BEFORE.BIN\r\n' "$1" "$1"
  printf 'D:\\CAPTURE D:\\OUT\\%s\\OUT.TXT D:\\%s\r\n' "$1" "${3:-VEXTCFG.EXE}"
  printf 'D:\\KEYFEED S D:\\OUT\\%s\\AFTER.BIN\r\n' "$1"
  if [ -n "${DOSBOX_PRELOAD:-}" ]; then
    printf 'Y:\\%s /CHECK > D:\\OUT\\%s\\HOST.TXT\r\n' "$(basename "$DOSBOX_PRELOAD")" "$1"
  fi
}
# host_ok NAME: under a preloaded test host, its account of the run: its rules
# kept, everything given back.
host_ok() {
  [ -z "${DOSBOX_PRELOAD:-}" ] || head -1 "$work/bin/OUT/$1/HOST.TXT" 2>/dev/null | grep -q '^ok' ||
    fail "$1: the test host: $(head -1 "$work/bin/OUT/$1/HOST.TXT" 2>&1 | tr -d '\r')"
}

script=$work/bin/ALL.BAT
: > "$script"
for c in "${cases[@]}"; do
  name=${c%%|*}
  make_board "$work/$name/dos" && make_board "$work/$name/native" || { fail "$name: boards"; continue; }
  mkdir -p "$work/bin/OUT/$name" "$work/$name/shots"
  keys "$work/$name/dos/ADDON/KEYS.BIN" "${c#*|}"
  native "$name"
  run_line "$name" >> "$script"
done
# Ctrl-Break in the MCI list: the editor ends with its line, nothing saved, the
# screen as it was. Then the editor started in 40x25 text, and on a monochrome
# adapter (DOSBox's Hercules machine, a session of its own).
# And a CPU exception in the editor (FAULT.EXE: BBS information's first instruction
# made invalid): the start-up's line and 255, DOS's screen put back all the same.
for name in brk fault mode40 mono; do
  make_board "$work/$name/dos" && make_board "$work/$name/native" && mkdir -p "$work/bin/OUT/$name" "$work/$name/shots"
done
keys "$work/brk/dos/ADDON/KEYS.BIN" '2{.}{Down}{Brk}'
keys "$work/fault/dos/ADDON/KEYS.BIN" '{.}1{.}{Esc}{Esc}'
nm=$("$src/scripts/dos-toolchain.sh" --prefix)/bin/i386-elf-nm
fault_at=$("$nm" "$dosbuild/vextcfg" | awk '$3 == "_ZN4vext14BbsInformationERNS_13EditorContextE" { print $1 }')
cp "$dosbuild/VEXTCFG.EXE" "$work/bin/FAULT.EXE"
printf '\x0f\x0b' | dd of="$work/bin/FAULT.EXE" bs=1 conv=notrunc status=none \
  seek=$(( $(stat -c %s "$dosbuild/STUB.EXE") + 16#${fault_at:-0} ))
keys "$work/mode40/dos/ADDON/KEYS.BIN" '{.}2{.}{Esc}{Esc}'
keys "$work/mono/dos/ADDON/KEYS.BIN" '{.}3{.}{Esc}2{.}{Esc}{Esc}'
native mode40
native mono
run_line brk >> "$script"
run_line fault '' FAULT.EXE >> "$script"
run_line mode40 $'D:\\MODE1.COM\r\n' >> "$script"

run_line mono > "$work/bin/MONO.BAT"
printf 'mount d "%s"\nd:\nCALL ALL.BAT\n' "$work/bin" | dosbox_run "$work/bin" ||
  fail "DOSBox did not end by itself"
printf 'mount d "%s"\nd:\nCALL MONO.BAT\n' "$work/bin" |
  dosbox_run "$work/bin" '[dosbox]' 'machine=hercules' || fail "mono: DOSBox did not end by itself"

# check NAME MONO: the marks, the files, the screen around the run.
check() {
  local name=$1 mono=$2 got=$work/bin/OUT/$1 n=0 shot
  [ -f "$got/SX.BIN" ] && fail "$name: the keys ran out in DOS"
  [ -f "$work/$name/shots/SX.BIN" ] && fail "$name: the keys ran out natively: $(cat "$work/$name/native.out")"
  for shot in "$work/$name/shots"/S[0-9]*.BIN; do
    n=$((n + 1))
    if [ ! -f "$got/${shot##*/}" ]; then fail "$name: no screen ${shot##*/} from DOS"; continue; fi
    same "$shot" "$got/${shot##*/}" "$mono" || fail "$name: screen ${shot##*/} differs from native"
  done
  [ "$(ls "$got" | grep -c '^S[0-9]')" = "$n" ] || fail "$name: $(ls "$got" | grep -c '^S[0-9]') screens from DOS, $n native"
  rm -f "$work/$name/dos/ADDON/KEYS.BIN"
  diff -r "$work/$name/native" "$work/$name/dos" >/dev/null ||
    { fail "$name: the board's files differ"; diff -rq "$work/$name/native" "$work/$name/dos" | head -5; }
  cmp -s "$got/BEFORE.BIN" "$got/AFTER.BIN" || fail "$name: the screen after the editor is not the one before"
  tr -d '\r' < "$got/OUT.TXT" | grep -qx 'ERRORLEVEL 000' || fail "$name: $(cat "$got/OUT.TXT" 2>&1)"
  host_ok "$name"
}
before=$failures
for c in "${cases[@]}"; do check "${c%%|*}" 0; done
[ $failures = "$before" ] &&
  pass "VEXTCFG.EXE: ${#cases[@]} key sequences, screens and files as native, DOS's screen restored"

before=$failures
check mode40 0
[ "$(od -An -tu1 -j4003 -N1 "$work/bin/OUT/mode40/AFTER.BIN" | tr -d ' ')" = 1 ] ||
  fail "mode40: the 40-column mode is not restored"
check mono 1
[ "$(od -An -tu1 -j4003 -N1 "$work/bin/OUT/mono/AFTER.BIN" | tr -d ' ')" = 7 ] || fail "mono: not in mode 7"
[ $failures = "$before" ] && pass "VEXTCFG.EXE from 40x25 text and on a monochrome adapter: as native, the mode restored"

before=$failures
got=$work/bin/OUT/brk
cmp -s "$got/BEFORE.BIN" "$got/AFTER.BIN" || fail "brk: the screen after Ctrl-Break is not the one before"
grep -q 'vextcfg: ended by Ctrl+Break; the setup was not saved.' "$got/OUT.TXT" ||
  fail "brk: no line for Ctrl-Break: $(cat "$got/OUT.TXT" 2>&1)"
cmp -s "$work/brk/dos/ADDON/VEXTDATA.DAT" "$work/brk/native/ADDON/VEXTDATA.DAT" ||
  fail "brk: VEXTDATA.DAT was written"
host_ok brk
[ $failures = "$before" ] && pass "VEXTCFG.EXE: Ctrl-Break ends it with its line, the screen restored, nothing saved"

before=$failures
got=$work/bin/OUT/fault
[ -n "$fault_at" ] || fail "fault: no BbsInformation in $dosbuild/vextcfg"
cmp -s "$got/BEFORE.BIN" "$got/AFTER.BIN" || fail "fault: the screen after the exception is not the one before"
tr -d '\r' < "$got/OUT.TXT" | grep -qx "Exception 06h at $(printf '%08X' $((16#${fault_at:-0}))); the program stops." &&
  tr -d '\r' < "$got/OUT.TXT" | grep -qx 'ERRORLEVEL 255' || fail "fault: $(cat "$got/OUT.TXT" 2>&1)"
host_ok fault
[ $failures = "$before" ] && pass "VEXTCFG.EXE: a CPU exception ends it with the start-up's line and 255, DOS's screen put back"

exit $((failures > 0))

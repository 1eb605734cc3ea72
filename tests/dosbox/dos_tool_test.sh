#!/usr/bin/env bash
# VEXTRIL.EXE in Debian's DOSBox, headless, against the native vextril on a copy of
# the same board: for every case the standard output (the native tool's UTF-8 and LF
# as CP437 and CR LF, what DOS files hold), the ERRORLEVEL, and at the end every file
# of the board. Usage: dos_tool_test.sh BUILD_DIR DOS_BUILD_DIR
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
. "$src/tests/dosbox/lib.sh"
program_test_setup "$@"
# A file DOS cannot open for writing: immutable, which refuses root too, as DOSBox
# runs here (a file's mode bits would not).
immutable='chattr +i RG/DATA/USERS.DAT'
touch "$work/probe" && chattr +i "$work/probe" 2>/dev/null && chattr -i "$work/probe" ||
  { echo "skipped: no immutable files here, the read-only data file is not tried"; immutable='true'; }
trap 'chattr -R -i "$work" 2>/dev/null; [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
mkdir -p "$work/bin/OUT"
cp "$dosbuild/VEXTRIL.EXE" "$work/bin/"
printf '\xb8\x00\xb8\x8e\xe0\x8e\xe8\xc3' > "$work/bin/FSGS.COM"   # leaves FS = GS = B800h
# LOWMEM.COM stays resident with all of its block but 64 KiB: what a loaded BBS
# leaves. VEXTRIL.EXE takes about 42 of them, and DOS has no room left for P's buffers.
printf 'org 100h\nmov dx, [2]\nmov ax, cs\nsub dx, ax\nsub dx, 1000h\nmov ax, 3100h\nint 21h\n' \
  > "$work/lowmem.asm" && nasm -f bin -o "$work/bin/LOWMEM.COM" "$work/lowmem.asm"
# CODE.BAT K: the ERRORLEVEL into OUT\EK.TXT. DOSBox opens a line's redirection even
# where its IF is false, so each code has its label.
{
  for n in $(seq 255 -1 0); do printf 'IF ERRORLEVEL %d GOTO L%d\r\n' "$n" "$n"; done
  for n in $(seq 0 255); do printf ':L%d\r\nECHO code %d>D:\\OUT\\E%%1.TXT\r\nGOTO END\r\n' "$n" "$n"; done
  printf ':END\r\n'
} > "$work/bin/CODE.BAT"
# The native output as a DOS file holds it: CP437, each line end CR LF.
dos_text() { iconv -f UTF-8 -t CP437 "$1" | perl -pe 's/(?<!\r)\n/\r\n/g'; }

# A board as the tests use it: the sample board with the sample screen, a text with
# a code at depth two (the BBS name holds the sysop's), and a caller whose handle
# holds a blank.
make_board() {  # make_board DIR GEN
  "$build/vext-sample-board" "$1" --generation "$2" --user "Dos Caller" >/dev/null || return 1
  cp "$src/samples/sample_screen.ans" "$1/ADDON/SCREEN.ANS"
  printf 'Welcome to &BN, &HN.\r\nYou have &CR credits.\r\n' > "$1/ADDON/DEPTH.TXT"
  # Codes and runs of '&' across each place of the 1000-byte blocks' ends, amid the
  # bytes of an ANSI screen, and an '&' at the very end.
  python3 - "$1/ADDON/EDGE.TXT" <<'PY'
import sys
pieces = [b"&HN", b"&&hn", b"&C&cR", b"&&&&&&&&&&&Cr", b"&x", b"\xa6&'&hN'", b"&"]
fill = b"Plain \xb0\xdb\xa6 text, \x1b[0m\r\n"
out = bytearray()
for piece in pieces:
    for shift in range(1, len(piece) + 1):
        target = (len(out) // 1000 + 1) * 1000 - shift
        while len(out) < target:
            out += fill[:target - len(out)]
        out += piece
open(sys.argv[1], "wb").write(out + b"end &")
PY
  python3 - "$1/RG/RENEGADE.DAT" <<'PY'
import sys
p = sys.argv[1]
data = bytearray(open(p, 'rb').read())
for name in (b"The Amber Lantern BBS",):
    at = data.find(bytes([len(name)]) + name)
    if at >= 0:
        new = b"Board of &SN"
        data[at:at + 1 + len(new)] = bytes([len(new)]) + new
        break
open(p, 'wb').write(data)
PY
}

# Every case: "setup|words". setup is a shell command run in both boards before the
# case (in the board's folder; "dos:" first: in the DOS board only; "fsgs": FSGS.COM
# runs in DOS first, leaving FS and GS at B800h; "lowmem": LOWMEM.COM, for this case
# and the rest of its DOSBox session); the words are the DOS command line.
letters=(
  '|[Night Owl] R 100'
  '|[Night Owl] B 25'
  '|[Zephyr] C 1 Salem'
  '|[Zephyr] F 2 Amiga'
  '|[Acid Rain] N Pays'
  '|[Acid Rain] S Eugene'
  '|[Moondog] V B'
  '|[Moondog] W Hello from DOS'
  '|[Night Owl] P SCREEN.ANS SCREEN.OUT'
  '|[Dos Caller] P DEPTH.TXT DEPTH.OUT'
  '|[Night Owl] P DEPTH.TXT'
  '|[Night Owl] P EDGE.TXT EDGE.OUT'
  '|[Blue Thunder] D'
  'fsgs|HELP'
  '|HELP R'
  '|HELP CMDINFO'
  '|[Night Owl] X'
  '|[Zephyr] W A long line of text that fills the command line of DOS nearly to its end, one hundred and twenty characters..'
  '|[Night Owl] R 5 NONVERBOSE'
  '|--check SCREEN.ANS DEPTH.TXT'
  '|--check --quiet *.ANS'
  '|--check'
)
errors=(
  '|[Night Owl] F 9 Amiga'
  'rm RG/DATA/USERS.DAT|[Night Owl] R 5'
  '|[Nobody Here] R 5'
  'rm RG/RENEGADE.DAT|[Night Owl] R 5'
  'rm -f RG/DATA/STRING.DAT|[Night Owl] R 5'
  'rm ADDON/VEXTMCI.DAT|[Night Owl] P SCREEN.ANS SCREEN.OUT'
  'rm ADDON/VEXTLEVS.DAT|[Zephyr] C 1 Salem'
  '|[Zephyr] C 99 Salem'
  'rm RG/DATA/USERS.IDX|[Night Owl] R 5'
  'truncate -s 1001 RG/RENEGADE.DAT|[Night Owl] R 5'
  'rm -f RG/DATA/SHORTMSG.DAT|[Night Owl] W Hi'
  '|[Night Owl] P SCREEN.ANS NODIR\OUT.TXT'
  'rm -r RG/DATA|[Night Owl] R 5'
  "$immutable|[Night Owl] R 5"
  # A replace cut short between its renames: the old file aside, taken back on open.
  'dos:mv ADDON/VEXTMCI.DAT ADDON/VEXTMCI.~DA|[Night Owl] P SCREEN.ANS SCREEN.OUT'
)

# run_cases NAME GEN MODE CASE...: MODE one runs every case on one board, in turn;
# MODE each gives each case a fresh board.
total=0
run_cases() {
  local name=$1 gen=$2 mode=$3 k=0 c setup line dir
  shift 3
  local base=$work/$name script=$work/$name.autoexec
  : > "$script"
  for c in "$@"; do
    k=$((k + 1))
    setup=${c%%|*} line=${c#*|}
    if [ "$mode" = one ] && [ $k -gt 1 ]; then dir=$base/1; else dir=$base/$k; fi
    if [ ! -d "$dir" ]; then
      make_board "$dir/dos" "$gen" && make_board "$dir/native" "$gen" || { fail "$name: boards"; return; }
      printf 'z:\nmount -u c\nmount c "%s"\nc:\n' "$dir/dos" >> "$script"
    fi
    if [ "$setup" = fsgs ] || [ "$setup" = lowmem ]; then
      printf 'D:\\%s.COM\n' "${setup^^}" >> "$script"
    elif [ "${setup#dos:}" != "$setup" ]; then
      (cd "$dir/dos" && eval "${setup#dos:}")
    elif [ -n "$setup" ]; then
      (cd "$dir/dos" && eval "$setup") && (cd "$dir/native" && eval "$setup")
    fi
    printf 'cd \\ADDON\nD:\\VEXTRIL.EXE %s > D:\\OUT\\O%s%d.TXT\nCALL D:\\CODE.BAT %s%d\n' \
      "$line" "$name" "$k" "$name" "$k" >> "$script"
    if [ -n "${DOSBOX_PRELOAD:-}" ]; then
      printf 'Y:\\%s /CHECK > D:\\OUT\\H%s%d.TXT\n' "$(basename "$DOSBOX_PRELOAD")" "$name" "$k" >> "$script"
    fi
    read -r -a words <<< "$line"
    (cd "$dir/native/ADDON" && VEXT_DRIVE_C=$dir/native "$build/vextril" "${words[@]}" \
      > "$work/native.$name$k" 2>/dev/null; echo "code $?" > "$work/native.$name$k.code")
  done
  { printf 'mount d "%s"\n' "$work/bin"; cat "$script"; } | dosbox_run "$work/bin" "${conf[@]}" ||
    fail "$name: DOSBox did not end by itself"
  k=0
  for c in "$@"; do
    k=$((k + 1))
    line=${c#*|} total=$((total + 1))
    local want=$work/native.$name$k got=$work/bin/OUT/O$name$k.TXT
    if ! cmp -s <(dos_text "$want") "$got"; then
      fail "$name: $line: the output differs"
      diff <(dos_text "$want" | cat -A) <(cat -A "$got" 2>&1) | head -6
    fi
    local wantCode gotCode
    wantCode=$(cat "$want.code") gotCode=$(tr -d '\r\n' < "$work/bin/OUT/E$name$k.TXT" 2>/dev/null)
    [ "$wantCode" = "$gotCode" ] || fail "$name: $line: ERRORLEVEL '$gotCode', native '$wantCode'"
    # The test host's own account of the run: its rules kept, everything given back.
    if [ -n "${DOSBOX_PRELOAD:-}" ] && ! head -1 "$work/bin/OUT/H$name$k.TXT" 2>/dev/null | grep -q '^ok'; then
      fail "$name: $line: the test host: $(head -3 "$work/bin/OUT/H$name$k.TXT" 2>&1 | tr -d '\r')"
    fi
  done
  for dir in "$base"/*; do
    chattr -R -i "$dir" 2>/dev/null
    diff -r "$dir/native" "$dir/dos" >/dev/null ||
      { fail "$name: the board's files differ"; diff -rq "$dir/native" "$dir/dos" | head -5; }
  done
}

conf=()
before=$failures
for gen in G0 G1 G2 G4; do run_cases "L$gen" "$gen" one "${letters[@]}"; done
[ $failures = "$before" ] && pass "every command letter on G0, G1, G2 and G4: output, ERRORLEVEL and files as native"
before=$failures
for gen in G0 G4; do run_cases "E$gen" "$gen" each "${errors[@]}"; done
[ $failures = "$before" ] && pass "the numbered errors 1 to 10 and the run-time errors on G0 and G4: as native"

# In 4 MiB of memory it runs as in 16; in 1 MiB (no extended memory) it says so in
# one line and ends with 255, and DOSBox goes on to the next line.
before=$failures
conf=("[dosbox]" "memsize=4")
run_cases M4 G4 one '|[Night Owl] P SCREEN.ANS SCREEN.OUT' '|[Night Owl] R 5'
[ $failures = "$before" ] && pass "in 4 MiB of memory: as native"
# Little conventional memory: P reads and writes through the transfer buffer instead,
# on a file of several chunks, to standard output, and when a code fails part-way.
before=$failures
run_cases LOW G4 each 'lowmem|[Night Owl] P EDGE.TXT EDGE.OUT' '|[Night Owl] P DEPTH.TXT' \
  'rm ADDON/VEXTMCI.DAT|[Night Owl] P EDGE.TXT EDGE.OUT'
[ $failures = "$before" ] && pass "with 64 KiB of conventional memory free: P as native"
# Under the VCPI test host, XMS hidden: the memory from the server's pages.
if [ "$(basename "${DOSBOX_PRELOAD:-}")" = VCPIHOST.COM ]; then
  before=$failures
  conf=("[dos]" "xms=false" "ems=false")
  run_cases NX G4 one '|[Night Owl] P SCREEN.ANS SCREEN.OUT' '|[Zephyr] W Hello from VCPI pages' '|HELP'
  [ $failures = "$before" ] && pass "XMS hidden, the memory from VCPI's pages: as native"
fi
mkdir -p "$work/m1"
printf '%s\n' 'VEXTRIL.EXE HELP > OUT.TXT' 'IF ERRORLEVEL 255 ECHO 255>CODE.TXT' 'ECHO next>NEXT.TXT' |
  (cp "$dosbuild/VEXTRIL.EXE" "$work/m1/" && DOSBOX_TIMEOUT=60 dosbox_run "$work/m1" "[dosbox]" "memsize=1")
if [ -f "$work/m1/NEXT.TXT" ] && grep -q 255 "$work/m1/CODE.TXT" 2>/dev/null && [ ! -s "$work/m1/OUT.TXT" ]; then
  pass "in 1 MiB: no extended memory, one line and ERRORLEVEL 255, no hang"
else
  fail "in 1 MiB: $(cat "$work/m1/CODE.TXT" "$work/m1/OUT.TXT" 2>&1 | head -3)"
fi
# In 2 MiB (under a test host, some of it the host's): too little memory, refused in
# its one line on standard error, 255, and the host's rules kept.
mkdir -p "$work/m2"
cp "$dosbuild/VEXTRIL.EXE" "$work/m2/"
nasm -f bin -o "$work/m2/CAPTURE.COM" "$src/tests/dosbox/capture.asm" || fail "capture.asm"
{
  echo 'CAPTURE OUT.TXT VEXTRIL.EXE HELP'
  [ -n "${DOSBOX_PRELOAD:-}" ] && printf 'Y:\\%s /CHECK > HOST.TXT\n' "$(basename "$DOSBOX_PRELOAD")"
} | DOSBOX_TIMEOUT=60 dosbox_run "$work/m2" "[dosbox]" "memsize=2"
got=$(tr -d '\r' < "$work/m2/OUT.TXT" 2>&1)
if [[ "$got" =~ ^Not\ enough\ memory:\ [0-9]+\ KiB\ needed,\ [0-9]+\ KiB\ free\.$'\n'ERRORLEVEL\ 255$ ]] &&
   { [ -z "${DOSBOX_PRELOAD:-}" ] || head -1 "$work/m2/HOST.TXT" 2>/dev/null | grep -q '^ok'; }; then
  pass "in 2 MiB: too little memory, one line and ERRORLEVEL 255"
else
  fail "in 2 MiB: $got $(head -1 "$work/m2/HOST.TXT" 2>/dev/null)"
fi
# Under the VCPI test host, a fault inside the server's switch while the program
# runs: the start-up's line, whose "from" is the place after one of the program's
# own int 31h instructions (its address in the linked program, as its map shows it).
# The line may follow output of the program's own that the fault cut short.
if [ "$(basename "${DOSBOX_PRELOAD:-}")" = VCPIHOST.COM ]; then
  printf '%s\n' 'Y:\VCPIHOST.COM /FAULT=20' 'CAPTURE OUT3.TXT VEXTRIL.EXE HELP' 'Y:\VCPIHOST.COM /CHECK > HOST3.TXT' |
    DOSBOX_TIMEOUT=60 dosbox_run "$work/m2"
  objdump=$("$src/scripts/dos-toolchain.sh" --prefix)/bin/i386-elf-objdump
  returns=$("$objdump" -d --no-show-raw-insn "$dosbuild/vextril" | awk '/\tint +\$0x31/ { sub(":", "", $1); print $1 }' |
    while read -r at; do printf '%08X\n' $((16#$at + 2)); done)
  mapfile -t got < <(tr -d '\r' < "$work/m2/OUT3.TXT" 2>/dev/null | tail -2)
  if [[ "${got[0]:-}" =~ Exception\ 0Dh\ in\ the\ start-up\ \(0050:[0-9A-F]{8}\)\ from\ ([0-9A-F]{8})\;\ the\ program\ stops\.$ ]] &&
     grep -qx "${BASH_REMATCH[1]}" <<< "$returns" && [ "${got[1]:-}" = "ERRORLEVEL 255" ] &&
     head -1 "$work/m2/HOST3.TXT" 2>/dev/null | grep -q '^ok'; then
    pass "a fault in the VCPI server's switch: the start-up's line, the program's place of the call, 255"
  else
    fail "a fault in the VCPI server's switch: ${got[*]:-nothing} $(head -1 "$work/m2/HOST3.TXT" 2>/dev/null)"
  fi
fi
[ -n "${DOSBOX_PRELOAD:-}" ] ||
  echo "skipped here: V86 mode; the runs under a test host (DOSBOX_PRELOAD) try the other ways"

exit $((failures > 0))

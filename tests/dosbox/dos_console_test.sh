#!/usr/bin/env bash
# VEXTRIL.EXE's console on the DOS screen, in Debian's DOSBox, headless: the text it
# paints into video memory, a line that fills the width and a screen that scrolls
# included, must be the text it writes when redirected, row for row, with the rows
# scrolled in blank and the cursor after the last line. KEYFEED.COM (keyfeed.asm)
# writes the screen. Usage: dos_console_test.sh BUILD_DIR DOS_BUILD_DIR
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
. "$src/tests/dosbox/lib.sh"
program_test_setup "$@"

board=$work/board
"$build/vext-sample-board" "$board" >/dev/null || { fail "the board"; exit 1; }
addon=$board/ADDON
cp "$dosbuild/VEXTRIL.EXE" "$addon/"
nasm -f bin -o "$addon/KEYFEED.COM" "$src/tests/dosbox/keyfeed.asm" || { fail "keyfeed.asm"; exit 1; }
# Twenty lines on the screen first: the tool's own then scroll it.
for i in $(seq 20); do printf 'line %02d before the tool\r\n' "$i"; done > "$addon/FILL.TXT"
# Each case: a name and the tool's words. An unknown user's run paints the banner and
# its error line; HELP a screen of text, the banner's lines 80 columns wide.
cases=('HELP|HELP' 'USER|[Nobody Here] C 5')
{
  printf '@ECHO OFF\r\n'
  for c in "${cases[@]}"; do
    name=${c%%|*} words=${c#*|}
    printf 'VEXTRIL.EXE %s > %s.TXT\r\nCLS\r\nTYPE FILL.TXT\r\nVEXTRIL.EXE %s\r\nKEYFEED S %s.BIN\r\n' \
      "$words" "$name" "$words" "$name"
  done
} > "$addon/CASES.BAT"
printf 'cd \\ADDON\nCALL CASES.BAT\n' | dosbox_run "$board" || fail "DOSBox did not end by itself"

for c in "${cases[@]}"; do
  name=${c%%|*}
  if python3 - "$addon/FILL.TXT" "$addon/$name.TXT" "$addon/$name.BIN" <<'PY'; then
import sys
fill, text, shot = (open(p, 'rb').read() for p in sys.argv[1:4])
if len(shot) != 4004:
    sys.exit('no screen written')
# The rows as the BIOS and the tool fill them: a line wraps at 80 columns (a line of
# exactly 80 leaves a blank row after it), and the cursor stays after the last byte.
rows, column = [bytearray()], 0
for i, line in enumerate((fill + text).split(b'\r\n')):
    if i > 0:
        rows.append(bytearray())
        column = 0
    for ch in line:
        rows[-1].append(ch)
        column += 1
        if column == 80:
            rows.append(bytearray())
            column = 0
want = rows[-25:]
bad = []
for r, row in enumerate(want):
    cells = shot[r * 160:(r + 1) * 160]
    got = bytes(cells[0::2]).rstrip(b' ')
    if got != bytes(row).rstrip(b' '):
        bad.append('row %d: %r, redirected %r' % (r + 1, got, bytes(row)))
    # What the tool scrolled in and left blank is blank in the plain colours.
    if not row and cells != b' \x07' * 80:
        bad.append('row %d is not blank in light grey on black' % (r + 1))
if shot[4000:4002] != bytes([column, len(want) - 1]):
    bad.append('cursor at column %d, row %d, not %d, %d' % (
        shot[4000] + 1, shot[4001] + 1, column + 1, len(want)))
if text.count(b'\r\n') < 3 or not any(len(l) == 80 for l in text.split(b'\r\n')):
    bad.append('the redirected text has no line of 80 columns to show')
for b in bad[:5]:
    print('  ' + b)
sys.exit(1 if bad else 0)
PY
    pass "VEXTRIL.EXE $name on the screen: the redirected text row for row, scrolled"
  else
    fail "VEXTRIL.EXE $name on the screen"
  fi
done
[ "$failures" -eq 0 ]

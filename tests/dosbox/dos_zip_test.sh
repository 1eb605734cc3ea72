#!/usr/bin/env bash
# The DOS zip (vextril-VERSION-dos.zip of the DOS build): its files, 8.3 names and
# CR LF texts; then unpacked into C:\VEXT of the sample board and run in DOSBox as
# the host runs a door: VEXTRIL.BAT called from the host's directory, against the
# native vextril on a copy of the board; VEXTCFG.EXE from it too.
# Usage: dos_zip_test.sh BUILD_DIR DOS_BUILD_DIR
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$src/build/release}" && pwd)
dosbuild=$(cd "${2:-$src/build/dos}" && pwd)
work=$(mktemp -d)
. "$src/tests/dosbox/lib.sh"
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
version=$(sed -n 's/^project(vextril VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
zip=$dosbuild/vextril-$version-dos.zip
[ -f "$zip" ] || { fail "no $zip"; exit 1; }

# The contents, straight from the zip.
before=$failures
python3 - "$zip" "$dosbuild" "$src" <<'PY' || fail "the zip's contents"
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
build, src = sys.argv[2], sys.argv[3]
names = sorted(z.namelist())
want = sorted(['VEXTRIL.EXE', 'VEXTCFG.EXE', 'README.TXT', 'LICENSE.TXT', 'SAMPLE.ANS',
               'VEXT.BAT', 'VEXTWAIT.COM', 'VEXTRIL.BAT'])
bad = []
if names != want: bad.append('files %s, want %s' % (names, want))
for n in names:
    if not re.fullmatch(r'[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?', n): bad.append('not an 8.3 name: ' + n)
    data = z.read(n)
    if n.endswith(('.TXT', '.BAT', '.ANS')):
        if re.search(rb'(?<!\r)\n', data) or not data.endswith(b'\r\n'): bad.append(n + ': a line end is not CR LF')
for n, path in [('VEXTRIL.EXE', build + '/VEXTRIL.EXE'), ('VEXTCFG.EXE', build + '/VEXTCFG.EXE'),
                ('VEXTWAIT.COM', src + '/samples/VEXTWAIT.COM'), ('SAMPLE.ANS', src + '/samples/sample_screen.ans')]:
    if n in names and z.read(n) != open(path, 'rb').read(): bad.append(n + ' is not ' + path)
readme = z.read('README.TXT').decode('ascii', 'replace') if 'README.TXT' in names else ''
for part in ('Running on DOS', r'VEXTRIL\.(BAT|EXE) \[%U\]', 'vext-spool'):
    if not re.search(part, readme): bad.append('README.TXT lacks ' + repr(part))
if 'LICENSE.TXT' in names and z.read('LICENSE.TXT').replace(b'\r\n', b'\n') != open(src + '/LICENSE', 'rb').read():
    bad.append('LICENSE.TXT is not LICENSE')
for b in bad: print('  ' + b)
sys.exit(1 if bad else 0)
PY
[ $failures = "$before" ] && pass "the DOS zip: its eight files in 8.3 names, the texts in CR LF, the programs as built"

# Two boards: the zip unpacked into the DOS one's VEXT, the add-on's directory.
for side in dos native; do
  "$build/vext-sample-board" "$work/$side" >/dev/null || { fail "board"; exit 1; }
  mv "$work/$side/ADDON" "$work/$side/VEXT"
done
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/dos/VEXT"
nasm -f bin -o "$work/dos/KEYFEED.COM" "$src/tests/dosbox/keyfeed.asm" || { fail "keyfeed.asm"; exit 1; }
printf '\x1b\x01' > "$work/dos/ESC.BIN"
# Each line as the host runs it: from its own directory, through the batch (whose
# output goes to the screen: DOS redirects no CALL). The second has more than nine
# words. What counts is the boards' files afterwards.
lines=(
  '[Night Owl] R 10'
  '[Zephyr] W A message from the DOS zip with more than nine words in all of it'
  '[Acid Rain] S Eugene'
)
{
  printf 'cd \\RG\n'
  for line in "${lines[@]}"; do printf 'CALL C:\\VEXT\\VEXTRIL.BAT %s\ncd \\RG\n' "$line"; done
  printf 'C:\\KEYFEED I C:\\ESC.BIN C:\\S\ncd \\VEXT\nVEXTCFG.EXE > C:\\CFG.TXT\n'
} | dosbox_run "$work/dos" || fail "DOSBox did not end by itself"
before=$failures
for line in "${lines[@]}"; do
  read -r -a words <<< "$line"
  (cd "$work/native/VEXT" && VEXT_DRIVE_C=$work/native "$build/vextril" "${words[@]}" >/dev/null 2>&1)
done
[ ! -f "$work/dos/SX.BIN" ] || fail "VEXTCFG.EXE from the zip did not end at Esc"
# The editor left from its menu writes the counts into VEXTDATA.DAT: the native
# editor's Esc alike.
printf '\x1b\x01' > "$work/esc.bin"
(cd "$work/native/VEXT" && VEXT_DRIVE_C=$work/native "$build/vext-editor-screens" "$work/esc.bin" "$work/N" >/dev/null)
rm -f "$work/dos/KEYFEED.COM" "$work/dos/ESC.BIN" "$work/dos/CFG.TXT" "$work/dos/S"*.BIN
for f in $(cd "$work/dos/VEXT" && python3 -c 'import sys, zipfile; print(" ".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip"); do
  rm -f "$work/dos/VEXT/$f"
done
diff -r "$work/native" "$work/dos" >/dev/null ||
  { fail "the boards' files differ"; diff -rq "$work/native" "$work/dos" | head -5; }
[ $failures = "$before" ] &&
  pass "the DOS zip unpacked: VEXTRIL.BAT from the host's directory, nine words and more, and VEXTCFG.EXE, as native"
exit $((failures > 0))

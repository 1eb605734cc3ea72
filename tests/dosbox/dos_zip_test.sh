#!/usr/bin/env bash
# The DOS zip (VEXT050.ZIP of the DOS build, and the same bytes under its long
# name): its files, 8.3 names, CR LF texts, FILE_ID.DIZ and README.TXT's form, and
# the same zip from a second build; then unpacked into C:\VEXT of the sample board
# and run in DOSBox as the host runs a door: VEXTRIL.BAT called from the host's
# directory, against the native vextril on a copy of the board; VEXTCFG.EXE from it
# too. Last, in the same DOSBox session, VEXTCFG's first run as a sysop meets it: the
# board in C:\RENEGADE, nothing on the PATH but Z:\, no argument, then with it.
# Usage: dos_zip_test.sh BUILD_DIR DOS_BUILD_DIR
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
. "$src/tests/dosbox/lib.sh"
program_test_setup "$@"
version=$(sed -n 's/^project(vextril VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
zip=$dosbuild/VEXT${version//./}.ZIP
[ -f "$zip" ] || { fail "no $zip"; exit 1; }
cmp -s "$zip" "$dosbuild/vextril-$version-dos.zip" || fail "vextril-$version-dos.zip is not $(basename "$zip")"

# The contents, straight from the zip.
before=$failures
python3 - "$zip" "$dosbuild" "$src" "$version" <<'PY' || fail "the zip's contents"
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
build, src, version = sys.argv[2], sys.argv[3], sys.argv[4]
sys.path[:0] = [src + '/tests/dist', src + '/cmake']
import dos_texts_test, dos_zip
names = sorted(z.namelist())
want = sorted(['VEXTRIL.EXE', 'VEXTCFG.EXE', 'README.TXT', 'LICENSE.TXT', 'SAMPLE.ANS',
               'VEXT.BAT', 'VEXTWAIT.COM', 'VEXTRIL.BAT', 'FILE_ID.DIZ'])
bad = []
if names != want: bad.append('files %s, want %s' % (names, want))
for n in names:
    if not re.fullmatch(r'[A-Z0-9_]{1,8}(\.[A-Z0-9_]{1,3})?', n): bad.append('not an 8.3 name: ' + n)
    data = z.read(n)
    if n.endswith(('.TXT', '.BAT', '.ANS', '.DIZ')):
        if re.search(rb'(?<!\r)\n', data) or not data.endswith(b'\r\n'): bad.append(n + ': a line end is not CR LF')
for n, path in [('VEXTRIL.EXE', build + '/VEXTRIL.EXE'), ('VEXTCFG.EXE', build + '/VEXTCFG.EXE'),
                ('VEXTWAIT.COM', src + '/samples/VEXTWAIT.COM'), ('SAMPLE.ANS', src + '/samples/sample_screen.ans')]:
    if n in names and z.read(n) != open(path, 'rb').read(): bad.append(n + ' is not ' + path)
readme = z.read('README.TXT') if 'README.TXT' in names else b''
bad += ['README.TXT: ' + f for f in dos_texts_test.readme_faults(readme)]
for part in (r'VEXTCFG C:\\RENEGADE', r'VEXTRIL\.(BAT|EXE) \[%U\]', 'vext-spool'):
    if not re.search(part.encode(), readme): bad.append('README.TXT lacks ' + repr(part))
if 'FILE_ID.DIZ' in names: bad += dos_texts_test.diz_faults(z.read('FILE_ID.DIZ'), version)
bad += dos_texts_test.zip_faults(sys.argv[1], dos_zip.release_time(src + '/CHANGELOG'))
if 'LICENSE.TXT' in names and z.read('LICENSE.TXT').replace(b'\r\n', b'\n') != open(src + '/LICENSE', 'rb').read():
    bad.append('LICENSE.TXT is not LICENSE')
for b in bad: print('  ' + b)
sys.exit(1 if bad else 0)
PY
[ $failures = "$before" ] && pass "the DOS zip: its nine files in 8.3 names dated as the release, the texts in CR LF, FILE_ID.DIZ, README.TXT's form, the programs as built"

# A second build, from nothing in another directory, every file of it newer: the
# same bytes. (The toolchain is cached by now: a few seconds, VEXT_JOBS jobs, 4 when
# unset.)
before=$failures
prefix=$("$src/scripts/dos-toolchain.sh" --prefix)
if cmake -S "$src" -B "$work/build2" -DVEXT_DOS=ON -DCMAKE_BUILD_TYPE=Release \
     -DCMAKE_TOOLCHAIN_FILE="$src/cmake/dos-i386.cmake" -DVEXT_DOS_PREFIX="$prefix" >/dev/null &&
   cmake --build "$work/build2" -j "${VEXT_JOBS:-4}" >/dev/null 2>&1; then
  cmp -s "$zip" "$work/build2/$(basename "$zip")" || fail "a second build of the zip gives other bytes"
else
  fail "the zip's second build"
fi
rm -rf "$work/build2"
[ $failures = "$before" ] && pass "the DOS zip: a second build in another directory gives the same bytes"

# Two boards: the zip unpacked into the DOS one's VEXT, the add-on's directory.
for side in dos native; do
  "$build/vext-sample-board" "$work/$side" >/dev/null || { fail "board"; exit 1; }
  mv "$work/$side/ADDON" "$work/$side/VEXT"
done
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/dos/VEXT"
nasm -f bin -o "$work/dos/KEYFEED.COM" "$src/tests/dosbox/keyfeed.asm" || { fail "keyfeed.asm"; exit 1; }
printf '\x1b\x01' > "$work/dos/ESC.BIN"
# The first run's machine: the board in C:\RENEGADE, the zip in C:\VEXT; D: holds the
# capture program and takes the runs' output.
"$build/vext-sample-board" "$work/first" >/dev/null || { fail "board"; exit 1; }
mv "$work/first/RG" "$work/first/RENEGADE" && rm -rf "$work/first/ADDON"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$work/first/VEXT"
mkdir -p "$work/d/OUT"
nasm -f bin -o "$work/d/CAPTURE.COM" "$src/tests/dosbox/capture.asm" || { fail "capture.asm"; exit 1; }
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
  # KEYFEED stays resident, answering Esc to every key read from here on.
  printf 'z:\nmount -u c\nmount c "%s"\nmount d "%s"\nc:\ncd \\VEXT\nSET PATH=Z:\\\n' "$work/first" "$work/d"
  printf 'D:\\CAPTURE D:\\OUT\\NOARG.TXT C:\\VEXT\\VEXTCFG.EXE\n'
  printf 'D:\\CAPTURE D:\\OUT\\RG.TXT C:\\VEXT\\VEXTCFG.EXE C:\\RG\n'
  for f in VEXTDATA VEXTMCI VEXTLEVS; do printf 'IF EXIST %s.DAT ECHO %s.DAT>>D:\\OUT\\LEFT.TXT\n' $f $f; done
  printf 'D:\\CAPTURE D:\\OUT\\HELP.TXT C:\\VEXT\\VEXTCFG.EXE /?\n'
  printf 'D:\\CAPTURE D:\\OUT\\VER.TXT C:\\VEXT\\VEXTCFG.EXE /V\n'
  printf 'D:\\CAPTURE D:\\OUT\\TOOLHELP.TXT C:\\VEXT\\VEXTRIL.EXE /?\n'
  printf 'D:\\CAPTURE D:\\OUT\\ARG.TXT C:\\VEXT\\VEXTCFG.EXE C:\\RENEGADE\\\n'
  for f in VEXTDATA VEXTMCI VEXTLEVS; do printf 'IF EXIST %s.DAT ECHO %s.DAT>>D:\\OUT\\MADE.TXT\n' $f $f; done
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
# The first run without the argument: where it looked and how on, ERRORLEVEL 2, and
# no file left; a directory without the board refused in one line; then the board's
# directory as the argument: kept in VEXTDATA.DAT, the editor left with Esc.
before=$failures
python3 - "$work/d/OUT" "$work/first/VEXT/VEXTDATA.DAT" "$version" <<'PY' || fail "VEXTCFG's first run"
import os, sys
out, setup, version = sys.argv[1], sys.argv[2], sys.argv[3]
def text(name):
    path = os.path.join(out, name)
    return open(path, 'rb').read().decode('cp437').replace('\r\n', '\n') if os.path.exists(path) else ''
bad = []
want = {
    'NOARG.TXT': "The host's RENEGADE.DAT was found nowhere. VEXTCFG looked in:\n"
                 "  C:\\RG\\  (the main directory of a new setup)\n"
                 "  C:\\VEXT  (the current directory)\n"
                 "  Z:\\  (on the PATH)\n"
                 "Name the host's main directory (the one with RENEGADE.DAT) when starting it:\n"
                 "  VEXTCFG C:\\RENEGADE\n"
                 "or put that directory on the PATH first:\n"
                 "  SET PATH=%PATH%;C:\\RENEGADE\n"
                 "No file was written.\n"
                 "ERRORLEVEL 002\n",
    'RG.TXT': "C:\\RG is not a directory: name the host's main directory, the one with RENEGADE.DAT.\n"
              "ERRORLEVEL 002\n",
    'ARG.TXT': "ERRORLEVEL 000\n",
}
for name, expected in want.items():
    if text(name) != expected: bad.append('%s:\n%s\nwant:\n%s' % (name, text(name), expected))
if text('LEFT.TXT'): bad.append('files left: ' + text('LEFT.TXT'))
if text('MADE.TXT') != 'VEXTDATA.DAT\nVEXTMCI.DAT\nVEXTLEVS.DAT\n': bad.append('files made: ' + text('MADE.TXT'))
help_text = text('HELP.TXT')
if not help_text.startswith('usage: VEXTCFG [directory | /? | /V]\n') or 'README.TXT' not in help_text \
        or 'man ' in help_text or 'terminal' in help_text or not help_text.endswith('ERRORLEVEL 000\n'):
    bad.append('HELP.TXT:\n' + help_text)
if not text('VER.TXT').startswith('VEXTCFG %s\n' % version) or not text('VER.TXT').endswith('ERRORLEVEL 000\n'):
    bad.append('VER.TXT:\n' + text('VER.TXT'))
tool_help = text('TOOLHELP.TXT')
if not tool_help.startswith('usage: VEXTRIL ') or 'README.TXT' not in tool_help or 'man ' in tool_help:
    bad.append('TOOLHELP.TXT:\n' + tool_help)
data = open(setup, 'rb').read() if os.path.exists(setup) else b''
if len(data) != 349 or data[1:1 + data[0]] != b'C:\\RENEGADE\\':
    bad.append('VEXTDATA.DAT after the run with the argument: %r' % data[:20])
for b in bad: print('  ' + b)
sys.exit(1 if bad else 0)
PY
[ $failures = "$before" ] &&
  pass "VEXTCFG's first run: no argument says where it looked and how on (ERRORLEVEL 2, no file left), C:\\RENEGADE\\ as the argument is kept; VEXTCFG /?, VEXTCFG /V and VEXTRIL /? in DOS's words"
exit $((failures > 0))

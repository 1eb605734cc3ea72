#!/usr/bin/env bash
# The DOS programs in Debian's DOSBox at cycles=max, each figure against a peer timed
# in the same DOSBox session by the BIOS clock (ticks of 55 ms, over many runs):
#  - VEXTRIL.EXE's size (goal: at most 1 MiB);
#  - start-up: `VEXTRIL HELP > NUL` RUNS times against a COM program that does
#    nothing, 25 times as often (goal: within 3x);
#  - P on a 1 MB text with a code every 40 bytes, 5 times, against COPY of the same
#    file, 50 times (goal: P at least half as fast as COPY, a ratio of 2 or less);
#  - VEXTCFG.EXE's size;
#  - VEXTCFG.EXE from its start to the main menu, RUNS times (each run: start, the
#    menu, Esc, the setup saved, DOS's screen back; goal: under 0.2 s), against
#    VEXTRIL.EXE's start-up above;
#  - a full repaint of the MCI list: a page down through 840 codes (20 pages of 42)
#    and Home, 100 times in a run, 3 runs less 3 runs of the list alone, against
#    PAINT.COM, which fills the screen through the BIOS (int 10h, a character at a
#    time), 50 times.
# DOSBox runs COM programs and COPY natively fast, at host speed, while the 32-bit
# program's instructions are emulated: in DOSBox the first two peers are far out of
# reach (PAINT.COM's BIOS calls do take time on DOSBox's clock).
# Builds what is missing (scripts/dos-build.sh; the release build for the board).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${RUNS:-40}
command -v dosbox >/dev/null 2>&1 && command -v nasm >/dev/null 2>&1 || {
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq dosbox nasm >/dev/null
}
build=${BUILD:-build/release}
if [ ! -x "$build/vext-sample-board" ]; then
  . scripts/ensure-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 8 --target vext-sample-board >/dev/null
fi
# DOS_EXE: an EXE built already (else scripts/dos-build.sh builds build/dos).
exe=${DOS_EXE:-$(scripts/dos-build.sh "${DOS_BUILD:-build/dos}" 2>/dev/null | tail -1)}
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
. tests/dosbox/lib.sh

board=$work/board
"$root/$build/vext-sample-board" "$board" --generation G4 >/dev/null
cp "$exe" "$board/ADDON/"
cfg=$(dirname "$exe")/VEXTCFG.EXE
cp "$cfg" "$board/ADDON/"
nasm -f bin -o "$board/ADDON/KEYFEED.COM" tests/dosbox/keyfeed.asm
: > "$board/ADDON/NOKEYS.BIN"
# The list: 840 codes, AA to ZZ without digits, each to item 1.
python3 - "$board/ADDON/VEXTMCI.DAT" "$board/ADDON/KEYS.BIN" "$board/ADDON/LIST.BIN" <<'PY'
import itertools, string, struct, sys
codes = [a + b for a, b in itertools.product(string.ascii_uppercase, repeat=2)][:840]
open(sys.argv[1], 'wb').write(b''.join(bytes([2]) + c.encode() + struct.pack('<h', 1) +
                                       bytes(9) for c in codes))
esc, pgdn, home = 0x011B, 0x51E0, 0x47E0
for path, cycles in ((sys.argv[2], 100), (sys.argv[3], 0)):
    words = ([ord('2')] + ([pgdn] * 19 + [home]) * cycles + [esc, esc]) * 3
    open(path, 'wb').write(struct.pack('<%dH' % len(words), *words))
PY
# PAINT.COM: 2000 characters through int 10h's teletype.
printf 'org 100h\nmov cx,2000\nnext: mov ax,0E78h\nxor bx,bx\npush cx\nint 10h\npop cx\nloop next\nret\n' > "$work/paint.asm"
nasm -f bin -o "$board/ADDON/PAINT.COM" "$work/paint.asm"
# TICKS.COM prints the BIOS tick count; EMPTY.COM ends at once.
printf 'org 100h\npush ds\nxor ax,ax\nmov ds,ax\nmov ax,[46Ch]\nmov dx,[46Eh]\npop ds\nmov di,buf+10\nmov bx,10\nmov cx,10\n' > "$work/ticks.asm"
printf 'next: push ax\nmov ax,dx\nxor dx,dx\ndiv bx\nmov si,ax\npop ax\ndiv bx\ndec di\nadd dl,30h\nmov [di],dl\nmov dx,si\nloop next\n' >> "$work/ticks.asm"
printf 'mov ah,9\nmov dx,buf\nint 21h\nret\nbuf: times 10 db 0\ndb 13,10,36\n' >> "$work/ticks.asm"
nasm -f bin -o "$board/ADDON/TICKS.COM" "$work/ticks.asm"
printf '\xc3' > "$board/ADDON/EMPTY.COM"
python3 - "$board/ADDON/BIG.TXT" <<'PY'
import sys
line = b"Hello &HN, you have &CR credits left.\r\n"  # 40 bytes, one code each
open(sys.argv[1], "wb").write(line * ((1 << 20) // len(line) + 1))
PY
# DOSBox's shell has no FOR: each run is a line of its own.
times() { for _ in $(seq "$1"); do printf '%s\r\n' "$2"; done; }
{
  printf '@ECHO OFF\r\nTICKS > T.TXT\r\n'
  times $((runs * 25)) 'EMPTY.COM'
  printf 'TICKS >> T.TXT\r\n'
  times "$runs" 'VEXTRIL.EXE HELP > NUL'
  printf 'TICKS >> T.TXT\r\n'
  times 50 'COPY BIG.TXT OUT.TXT > NUL'
  printf 'TICKS >> T.TXT\r\n'
  times 5 'VEXTRIL.EXE [Night Owl] P BIG.TXT OUT.TXT NONVERBOSE > NUL'
  printf 'TICKS >> T.TXT\r\n'
  # An empty key list reads as Esc, for every run.
  printf 'KEYFEED I NOKEYS.BIN C:\\S\r\n'
  printf 'TICKS >> T.TXT\r\n'
  times "$runs" 'VEXTCFG.EXE'
  printf 'TICKS >> T.TXT\r\nKEYFEED I LIST.BIN C:\\S\r\n'
  printf 'TICKS >> T.TXT\r\n'
  times 3 'VEXTCFG.EXE'
  printf 'TICKS >> T.TXT\r\nKEYFEED I KEYS.BIN C:\\S\r\n'
  printf 'TICKS >> T.TXT\r\n'
  times 3 'VEXTCFG.EXE'
  printf 'TICKS >> T.TXT\r\n'
  times 50 'PAINT.COM'
  printf 'TICKS >> T.TXT\r\n'
} > "$board/ADDON/BENCH.BAT"
printf 'cd \\ADDON\nCALL BENCH.BAT\n' | DOSBOX_TIMEOUT=600 dosbox_run "$board"
mapfile -t t < <(tr -d '\r' < "$board/ADDON/T.TXT")
[ ${#t[@]} -ge 12 ] || { echo "the benchmark did not finish"; exit 1; }
size=$(stat -c %s "$exe") cfgsize=$(stat -c %s "$cfg")
for i in $(seq 0 11); do t[i]=$((10#${t[i]})); done
empty=$((t[1] - t[0])) help=$((t[2] - t[1])) copy=$((t[3] - t[2])) p=$((t[4] - t[3]))
# A peer that took less than one tick in all its runs gives a bound: "over" the ratio.
menu=$((t[6] - t[5])) list=$((t[8] - t[7])) pages=$((t[10] - t[9])) paint=$((t[11] - t[10]))
awk -v size="$size" -v runs="$runs" -v empty="$empty" -v help="$help" -v copy="$copy" -v p="$p" \
    -v cfgsize="$cfgsize" -v menu="$menu" -v list="$list" -v pages="$pages" -v paint="$paint" 'BEGIN {
  tick = 54.925
  printf "VEXTRIL.EXE: %d bytes, %.2f of 1 MiB (goal 1 or less)\n", size, size / 1048576
  printf "start-up: HELP > NUL %.1f ms a run, empty COM %s ms: %s%.0f (goal 3 or less)\n",
    help * tick / runs, empty ? sprintf("%.3f", empty * tick / (runs * 25)) : sprintf("under %.3f", tick / (runs * 25)),
    empty ? "" : "over ", help * 25 / (empty ? empty : 1)
  printf "P on 1 MB, a code every 40 bytes: %.0f ms, COPY %s ms: %s%.0f (goal 2 or less)\n",
    p * tick / 5, copy ? sprintf("%.1f", copy * tick / 50) : sprintf("under %.1f", tick / 50),
    copy ? "" : "over ", p * 10 / (copy ? copy : 1)
  printf "VEXTCFG.EXE: %d bytes, %.2f of 1 MiB\n", cfgsize, cfgsize / 1048576
  printf "VEXTCFG.EXE to its main menu (and out): %.1f ms a run, %.2f of the goal 0.2 s; VEXTRIL HELP %.1f ms: %.2f\n",
    menu * tick / runs, menu * tick / runs / 200, help * tick / runs, menu / (help ? help : 1)
  page = (pages - list) * tick / 6000
  printf "MCI list repainted a page down: %.2f ms a page, %.0f ms through the 840 codes; PAINT.COM %.1f ms: %.2f\n",
    page, page * 20, paint * tick / 50, page * 50 / (paint ? paint * tick : 1)
}'

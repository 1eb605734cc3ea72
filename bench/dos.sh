#!/usr/bin/env bash
# The DOS programs in Debian's DOSBox at cycles=max, each figure against a peer timed
# in the same DOSBox session by the BIOS clock (ticks of 55 ms, over many runs):
#  - VEXTRIL.EXE's size (goal: at most 1 MiB);
#  - start-up: `VEXTRIL HELP > NUL` RUNS times against a COM program that does
#    nothing, 25 times as often (goal: within 3x);
#  - P on a 1 MB text with a code every 40 bytes, 5 times, against COPY of the same
#    file, 50 times (goal: P at least half as fast as COPY, a ratio of 2 or less).
# DOSBox runs COM programs and COPY natively fast, at host speed, while the 32-bit
# program's instructions are emulated: in DOSBox both peers are far out of reach.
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
} > "$board/ADDON/BENCH.BAT"
printf 'cd \\ADDON\nCALL BENCH.BAT\n' | DOSBOX_TIMEOUT=600 dosbox_run "$board"
mapfile -t t < <(tr -d '\r' < "$board/ADDON/T.TXT")
[ ${#t[@]} -ge 5 ] || { echo "the benchmark did not finish"; exit 1; }
size=$(stat -c %s "$exe")
for i in 0 1 2 3 4; do t[i]=$((10#${t[i]})); done
empty=$((t[1] - t[0])) help=$((t[2] - t[1])) copy=$((t[3] - t[2])) p=$((t[4] - t[3]))
# A peer that took less than one tick in all its runs gives a bound: "over" the ratio.
awk -v size="$size" -v runs="$runs" -v empty="$empty" -v help="$help" -v copy="$copy" -v p="$p" 'BEGIN {
  tick = 54.925
  printf "VEXTRIL.EXE: %d bytes, %.2f of 1 MiB (goal 1 or less)\n", size, size / 1048576
  printf "start-up: HELP > NUL %.1f ms a run, empty COM %s ms: %s%.0f (goal 3 or less)\n",
    help * tick / runs, empty ? sprintf("%.3f", empty * tick / (runs * 25)) : sprintf("under %.3f", tick / (runs * 25)),
    empty ? "" : "over ", help * 25 / (empty ? empty : 1)
  printf "P on 1 MB, a code every 40 bytes: %.0f ms, COPY %s ms: %s%.0f (goal 2 or less)\n",
    p * tick / 5, copy ? sprintf("%.1f", copy * tick / 50) : sprintf("under %.1f", tick / 50),
    copy ? "" : "over ", p * 10 / (copy ? copy : 1)
}'

#!/usr/bin/env bash
# What the DOS programs cost, in emulated instructions, each against its goal, with
# the native build's instruction count for the same work as the peer:
#  - the start-up: `VEXTRIL.EXE HELP > NUL` (goal: at most 0.3 million instructions),
#    and HELP painted on the screen, as a caller's door shows the tool's lines;
#  - P per KB on 1 MB of text with a code every 40 bytes (a run on the big file less a
#    run on one line of it, so that the start-up and the board's loading are out; goal:
#    at most 1.5 times the native build's instructions per KB);
#  - the same P with standard output as its output (`P BIG.TXT ""`, redirected to a file);
#  - VEXTCFG.EXE to its main menu and out (each read of a key answers Esc);
#  - both EXEs' sizes (goals: VEXTRIL.EXE at most 256 KiB, VEXTCFG.EXE at most 320 KiB).
#
# How DOSBox counts. At `core=normal cycles=fixed CYCLES` (default 100000) each
# emulated millisecond is CYCLES cycles, and the normal core spends one cycle an
# instruction, one for each iteration of REP MOVS and STOS (REP SCAS and CMPS are
# counted short). The PIT runs on that emulated time, and the BIOS clock with it, so
# instructions = emulated time x CYCLES. One DOSBox session runs everything;
# CLOCK.COM, between the groups of runs, prints the BIOS clock's ticks (int 1Ah,
# 18.2 a second) and the PIT's count within the tick (1/65536 of it): a group's
# instructions are its PIT clocks x CYCLES / 1193.182, less its runs of a COM program
# that only returns (the shell's and the loader's share).
# Three things the clock does not show as they are, measured here:
#  - The start-up's own switch runs the program with interrupts off: a tick that falls
#    due then is counted when the program next calls DOS, and a second one in the same
#    stretch is lost. So CYCLES is high enough that no stretch between two DOS calls
#    reaches a tick (5.5 million instructions at 100000). The calibration shows it: a
#    loop of a known count in real mode (CAL.COM) and one through the start-up, in
#    protected mode (PMLOOP.EXE less PMNULL.EXE), each counted to within a PIT clock.
#  - DOSBox puts time on the clock for the files the programs read and write, about
#    2000 "instructions" a KB at 100000 (DISK.COM, reading and writing 32 KB at a time
#    as the programs do, measures it), and some for every program it loads (the empty
#    COM program's share). The EXE's own reading is part of every start (about 2.4 of
#    them a byte of the EXE: the size is the start-up), but it is disk, not
#    instructions: the figures are given with it and without it, and the goals are taken
#    without it. That time does not grow with CYCLES as instructions do (at 300000 a KB
#    read puts 2900 on the clock, not 6000), so the figures without the disk are
#    estimates: at 300000 they come out up to 12 % apart from those at 100000.
#  - DOSBox's shell, COPY and its DOS calls run natively: no peers.
# The native counts are valgrind's (cachegrind, no cache simulation) of build/release's
# vextril and vextcfg on the same board and files; vextcfg runs on a pseudo-terminal
# that answers Esc. RUNS (default 20) start-ups, PRUNS (3) runs of P and CFGRUNS (20)
# of VEXTCFG.EXE; DOSBox gives the same counts from one run of the benchmark to the next.
# Builds what is missing (scripts/dos-build.sh; the release build for the native peer).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cycles=${CYCLES:-100000} runs=${RUNS:-20} pruns=${PRUNS:-3} cfgruns=${CFGRUNS:-20}
missing=()
for tool in dosbox nasm valgrind; do command -v $tool >/dev/null 2>&1 || missing+=($tool); done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
build=${BUILD:-build/release}
if [ ! -x "$build/vext-sample-board" ] || [ ! -x "$build/vextril" ] || [ ! -x "$build/vextcfg" ]; then
  . scripts/ensure-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 6 --target vext-sample-board vextril vextcfg >/dev/null
fi
# DOS_EXE: an EXE built already (else scripts/dos-build.sh builds build/dos).
exe=${DOS_EXE:-$(scripts/dos-build.sh "${DOS_BUILD:-build/dos}" 2>/dev/null | tail -1)}
cfg=$(dirname "$exe")/VEXTCFG.EXE
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
. tests/dosbox/lib.sh

board=$work/board
"$root/$build/vext-sample-board" "$board" --generation G4 >/dev/null
native=$work/native
cp -r "$board" "$native"
addon=$board/ADDON
cp "$exe" "$cfg" "$addon/"
nasm -f bin -o "$addon/KEYFEED.COM" tests/dosbox/keyfeed.asm
: > "$addon/NOKEYS.BIN"
python3 - "$addon/BIG.TXT" "$addon/LINE.TXT" <<'PY'
import sys
line = b"Hello &HN, you have &CR credits left.\r\n"  # 40 bytes
open(sys.argv[1], "wb").write(line * ((1 << 20) // len(line) + 1))
open(sys.argv[2], "wb").write(line)
PY
cp "$addon/BIG.TXT" "$addon/LINE.TXT" "$native/ADDON/"
cat > "$work/clock.asm" <<'ASM'
; CLOCK.COM: the BIOS clock to a 65536th of a tick, "TICKS CLOCKS" in decimal: the
; BIOS's count and the PIT's input clocks since it. CLOCK I first sets the PIT's
; counter 0 to mode 2 at the BIOS's rate, so that its count falls evenly.
        org     100h
        cpu     386
        cmp     byte [80h], 0
        je      .read
        mov     al, 34h                 ; counter 0, low byte then high, mode 2
        out     43h, al
        xor     al, al
        out     40h, al
        out     40h, al
.read:  cli
        xor     al, al                  ; latch counter 0
        out     43h, al
        in      al, 40h
        mov     ah, al
        in      al, 40h
        xchg    al, ah
        neg     ax
        mov     bx, ax
        xor     ah, ah
        int     1Ah                     ; CX:DX, the ticks since midnight
        shl     ecx, 16
        mov     cx, dx
        mov     al, 0Ah                 ; the PIC's requests: a tick not yet counted
        out     20h, al
        in      al, 20h
        test    al, 1
        jz      .print
        cmp     bx, 8000h               ; ... whose count had restarted at the latch
        jae     .print
        inc     ecx
.print: sti
        mov     eax, ecx
        mov     di, line + 10
        call    decimal
        movzx   eax, bx
        mov     di, line + 16
        call    decimal
        mov     ah, 9
        mov     dx, line
        int     21h
        ret
decimal:                                ; EAX in decimal, ending before DI
        mov     ecx, 10
.digit: xor     edx, edx
        div     ecx
        dec     di
        add     dl, '0'
        mov     [di], dl
        test    eax, eax
        jnz     .digit
        ret
line:   db      '                ', 13, 10, '$'
ASM
nasm -f bin -o "$addon/CLOCK.COM" "$work/clock.asm"
# CAL.COM: 2 x 5,000,000 instructions in its loop, and 3 around it.
printf 'org 100h\ncpu 386\nmov ecx, 5000000\nagain: dec ecx\njnz again\nret\n' > "$work/cal.asm"
nasm -f bin -o "$addon/CAL.COM" "$work/cal.asm"
printf '\xc3' > "$addon/EMPTY.COM"
# PMNULL.EXE and PMLOOP.EXE: the start-up with a payload that ends at once, and with
# one that runs 2,000,000 instructions of a loop first, in protected mode.
cat > "$work/pm.asm" <<'ASM'
        bits    32
        org     0
        db      'VX32'
        dd      entry, image_end, image_end, 4096, 0, 0, 0
        times   32 db 0
entry:
%ifdef LOOP
        mov     ecx, 1000000
.again: dec     ecx
        jnz     .again
%endif
        mov     eax, 4C00h
        int     21h
        align   16
image_end:
ASM
stub=$(dirname "$exe")/STUB.EXE
nasm -f bin -o "$work/null.bin" "$work/pm.asm" && nasm -f bin -DLOOP -o "$work/loop.bin" "$work/pm.asm"
cat "$stub" "$work/null.bin" > "$addon/PMNULL.EXE"
cat "$stub" "$work/loop.bin" > "$addon/PMLOOP.EXE"
# DISK.COM R: BIG.TXT read through 4 times, 32 KB at a time, as the programs read;
# DISK.COM W: 4 MB written to a new file, 32 KB at a time.
cat > "$work/disk.asm" <<'ASM'
        org     100h
        cpu     386
        mov     bp, 4
        cmp     byte [82h], 'W'
        je      .write
        mov     ax, 3D00h
        mov     dx, big
        int     21h
        mov     bx, ax
.pass:  mov     ax, 4200h
        xor     cx, cx
        xor     dx, dx
        int     21h
.read:  mov     ah, 3Fh
        mov     cx, 32768
        mov     dx, buffer
        int     21h
        cmp     ax, cx
        je      .read
        dec     bp
        jnz     .pass
        jmp     .close
.write: mov     ah, 3Ch
        xor     cx, cx
        mov     dx, tmp
        int     21h
        mov     bx, ax
        mov     bp, 128
.more:  mov     ah, 40h
        mov     cx, 32768
        mov     dx, buffer
        int     21h
        dec     bp
        jnz     .more
.close: mov     ah, 3Eh
        int     21h
        ret
big:    db      'BIG.TXT', 0
tmp:    db      'DISK.TMP', 0
buffer:
ASM
nasm -f bin -o "$addon/DISK.COM" "$work/disk.asm"

# DOSBox's shell has no FOR: each run is a line of its own. CLOCK.COM between groups.
repeat() { for _ in $(seq "$1"); do printf '%s\r\n' "$2"; done; printf 'CLOCK >> T.TXT\r\n'; }
p_words='[Night Owl] P'
{
  printf '@ECHO OFF\r\nCLOCK I\r\nCLOCK > T.TXT\r\n'
  repeat 3 'CAL.COM'
  repeat "$runs" 'PMNULL.EXE'
  repeat 3 'PMLOOP.EXE'
  repeat 1 'DISK.COM R'
  repeat 1 'DISK.COM W'
  repeat "$runs" 'EMPTY.COM > NUL'
  repeat "$runs" 'VEXTRIL.EXE HELP > NUL'
  repeat "$pruns" "VEXTRIL.EXE $p_words BIG.TXT OUTBIG.TXT NONVERBOSE > NUL"
  repeat "$runs" "VEXTRIL.EXE $p_words LINE.TXT OUTLINE.TXT NONVERBOSE > NUL"
  # Past its list of keys (here none) KEYFEED answers Esc to every read.
  repeat 1 'KEYFEED I NOKEYS.BIN C:\S'
  repeat "$cfgruns" 'VEXTCFG.EXE'
  repeat "$pruns" "VEXTRIL.EXE $p_words BIG.TXT \"\" NONVERBOSE > OUTSTD.TXT"
  repeat "$runs" 'VEXTRIL.EXE HELP'
} > "$addon/BENCH.BAT"
printf 'cd \\ADDON\nCALL BENCH.BAT\n' |
  DOSBOX_TIMEOUT=900 dosbox_run "$board" '[cpu]' 'core=normal' "cycles=fixed $cycles"
# Each line of T.TXT as PIT clocks since midnight.
mapfile -t t < <(tr -d '\r' < "$addon/T.TXT" | awk '{ printf "%.0f\n", $1 * 65536 + $2 }')
[ ${#t[@]} -ge 14 ] || { echo "the benchmark did not finish in DOSBox"; exit 1; }
[ -s "$addon/OUTBIG.TXT" ] || { echo "P wrote no OUTBIG.TXT in DOSBox"; exit 1; }

# count COMMAND...: valgrind's count of the instructions the native program runs.
count() {
  valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    tr -d , | awk '/I +refs:/ { print $NF }'
}
cd "$native/ADDON"
export VEXT_DRIVE_C=$native
n_help=$(count "$root/$build/vextril" HELP)
n_big=$(count "$root/$build/vextril" "[Night Owl]" P BIG.TXT OUT.TXT NONVERBOSE)
n_line=$(count "$root/$build/vextril" "[Night Owl]" P LINE.TXT OUT.TXT NONVERBOSE)
n_std=$(count "$root/$build/vextril" "[Night Owl]" P BIG.TXT "" NONVERBOSE)
n_cfg=$(python3 - valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null \
  "$root/$build/vextcfg" <<'PY' | tr -d , | awk '/I +refs:/ { print $NF }'
import fcntl, os, pty, select, struct, sys, termios, time
pid, fd = pty.fork()
if pid == 0:
    os.environ.update(TERM='xterm', LC_ALL='C.UTF-8')
    os.execvp(sys.argv[1], sys.argv[1:])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack('HHHH', 25, 80, 0, 0))
out, start = b'', time.time()
while time.time() - start < 120:
    if select.select([fd], [], [], 0.5)[0]:
        try:
            data = os.read(fd, 65536)
        except OSError:
            break
        if not data:
            break
        out += data
    else:  # the screen stands: the editor waits for a key
        os.write(fd, b'\x1b')
os.waitpid(pid, 0)
sys.stdout.write(out.decode('utf-8', 'replace'))
PY
)
cd "$root"
[ -n "$n_help" ] && [ -n "$n_big" ] && [ -n "$n_std" ] && [ -n "$n_line" ] && [ -n "$n_cfg" ] ||
  { echo "valgrind gave no count of the native programs"; exit 1; }

awk -v cycles="$cycles" -v runs="$runs" -v pruns="$pruns" -v cfgruns="$cfgruns" \
    -v t="${t[*]}" -v size="$(stat -c %s "$exe")" -v cfgsize="$(stat -c %s "$cfg")" \
    -v big="$(stat -c %s "$addon/BIG.TXT")" -v outbig="$(stat -c %s "$addon/OUTBIG.TXT")" \
    -v outline="$(stat -c %s "$addon/OUTLINE.TXT")" -v line="$(stat -c %s "$addon/LINE.TXT")" \
    -v n_help="$n_help" -v n_big="$n_big" -v n_line="$n_line" -v n_cfg="$n_cfg" -v n_std="$n_std" 'BEGIN {
  n = split(t, c, " ")
  for (i = 2; i <= n; i++) while (c[i] < c[i - 1]) c[i] += 1573040 * 65536  # past midnight
  per_clock = cycles * 1000 / 1193182  # instructions in a PIT clock
  for (i = 2; i <= n; i++) d[i - 1] = (c[i] - c[i - 1]) * per_clock
  cal = d[1] / 3
  pm = d[3] / 3 - d[2] / runs
  read_kb = d[4] / (4 * big / 1024); write_kb = d[5] / 4096
  empty = d[6] / runs  # the shell and the loader, not the program
  help = d[7] / runs - empty
  p_big = d[8] / pruns - empty
  p_line = d[9] / runs - empty
  menu = d[11] / cfgruns - empty
  p_std = d[12] / pruns - empty
  screen = d[13] / runs - empty
  # Less the disk: what DOSBox puts on the clock for the bytes read and written.
  help_net = help - size / 1024 * read_kb
  p_disk = ((big - line) * read_kb + (outbig - outline) * write_kb) / 1024
  p_kb = (big - line) / 1024
  p_net = (p_big - p_line - p_disk) / p_kb
  n_kb = (n_big - n_line) / p_kb
  menu_net = menu - cfgsize / 1024 * read_kb
  printf "cycles=fixed %d, %.1f instructions a PIT clock; a run of an empty COM program %.0f\n",
    cycles, per_clock, empty
  printf "calibration: a loop of 10,000,003 instructions in real mode counted %.0f (%.3f), of 2,000,002 in the start-up'"'"'s protected mode %.0f (%.3f)\n",
    cal, cal / 10000003, pm, pm / 2000002
  printf "the disk: DOSBox puts %.0f instructions on the clock for a KB read, %.0f for a KB written\n",
    read_kb, write_kb
  printf "VEXTRIL.EXE: %d bytes, goal 262144 (256 KiB): %.2f\n", size, size / 262144
  printf "VEXTCFG.EXE: %d bytes, goal 327680 (320 KiB): %.2f\n", cfgsize, cfgsize / 327680
  printf "start-up, VEXTRIL.EXE HELP > NUL: %.3f million instructions, less the EXE'"'"'s reading %.3f; goal 0.3: %.2f (native vextril HELP: %.3f million)\n",
    help / 1e6, help_net / 1e6, help_net / 3e5, n_help / 1e6
  printf "  and on the screen, VEXTRIL.EXE HELP as a door shows it: %.3f million, less the EXE'"'"'s reading %.3f\n",
    screen / 1e6, (screen - size / 1024 * read_kb) / 1e6
  printf "P per KB on 1 MB, a code every 40 bytes: %.0f instructions less the disk (%.0f with it), native %.0f: %.2f (goal 1.5)\n",
    p_net, (p_big - p_line) / p_kb, n_kb, p_net / n_kb
  printf "  (P on the whole file %.2f million, on one line %.3f; native %.2f and %.3f)\n",
    p_big / 1e6, p_line / 1e6, n_big / 1e6, n_line / 1e6
  printf "P to standard output, per KB: %.0f instructions less the disk (%.0f with it), native %.0f: %.2f\n",
    (p_std - p_line - p_disk) / p_kb, (p_std - p_line) / p_kb, (n_std - n_line) / p_kb,
    (p_std - p_line - p_disk) / (n_std - n_line)
  printf "VEXTCFG.EXE to its main menu and out: %.3f million instructions, less the EXE'"'"'s reading %.3f; native vextcfg %.3f: %.2f\n",
    menu / 1e6, menu_net / 1e6, n_cfg / 1e6, menu_net / n_cfg
}'

#!/usr/bin/env bash
# The DOS start-up's way 1 (a DPMI client) in Debian's DOSBox, headless, under our
# DPMI 0.9 test host (dpmi_host.asm, loaded first from drive Y:): the stub with the
# test payload (startup_payload.asm) under CAPTURE.COM, each case followed by the
# host's account of it ("DPMIHOST /CHECK": its rules kept, everything given back);
# then the host's rules themselves, by a client that breaks each (BAD.COM). With a
# DOS build, also VEXTRIL.EXE and VEXTCFG.EXE against the native programs under the
# host (dos_tool_test.sh and editor_test.sh with DOSBOX_PRELOAD).
# Usage: dpmi_test.sh [BUILD_DIR DOS_BUILD_DIR]
set -uo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
. "$src/tests/dosbox/lib.sh"

c=$work/c
mkdir -p "$c" "$work/y"
payload() { nasm -f bin "$@" "$src/tests/dosbox/startup_payload.asm"; }
if ! nasm -f bin -I "$src/platform/dos/startup/" -o "$work/stub.exe" "$src/platform/dos/startup/stub.asm" ||
   ! payload -o "$work/payload.bin" || ! payload -DMINHEAP=0x10000000 -o "$work/big.bin" ||
   ! payload -DFAILHOOK=1 -o "$work/hook.bin" || ! payload -DFAILHOOK=2 -o "$work/hook2.bin" ||
   ! nasm -f bin -o "$c/CAPTURE.COM" "$src/tests/dosbox/capture.asm" ||
   ! nasm -f bin -o "$work/y/DPMIHOST.COM" "$src/tests/dosbox/dpmi_host.asm"; then
  echo "FAIL: nasm"
  exit 1
fi
for p in payload:P big:BIG hook:HOOK hook2:HOOK2; do
  cat "$work/stub.exe" "$work/${p%%:*}.bin" > "$c/${p#*:}.EXE"
done
{ cat "$work/stub.exe"; head -c 1000 "$work/payload.bin"; } > "$c/CUT.EXE"  # cut short
# ENV.EXE prints the program's path, which DOS puts after the environment named by
# the PSP's word 2Ch: the host put its own selector there.
cat > "$work/env.asm" <<'ASM'
        bits    32
        org     0
        db      'VX32'
        dd      entry, image_end, image_end, 4096, 4096, 0, 0
memsize  dd     0
convbase dd     0
pspseg   dw     0
xferseg  dw     0
        dd      0, 0, 0, 0, 0
entry:  movzx   esi, word [pspseg]
        shl     esi, 4
        add     esi, [convbase]
        movzx   esi, word [esi + 2Ch]
        shl     esi, 4
        add     esi, [convbase]
        mov     ecx, 32768
.var:   cmp     byte [esi], 0
        je      .path
.skip:  lodsb
        test    al, al
        loopnz  .skip
        jecxz   .out
        jmp     .var
.path:  add     esi, 3                          ; the list's end, the count
        movzx   edi, word [xferseg]
        shl     edi, 4
        add     edi, [convbase]
        mov     ebx, edi
.copy:  lodsb
        test    al, al
        jz      .eol
        stosb
        loop    .copy
.eol:   mov     ax, 0A0Dh
        stosw
        sub     edi, ebx
        mov     [regs + 24], edi                ; int 21h AH=40h to standard output
        mov     dword [regs + 28], 4000h
        mov     dword [regs + 16], 1
        mov     ax, [xferseg]
        mov     [regs + 36], ax
        mov     edi, regs
        mov     ebx, 21h
        xor     ecx, ecx
        mov     ax, 0300h
        int     31h
.out:   mov     ax, 4C00h
        int     21h
regs    times 50 db 0
image_end:
ASM
nasm -f bin -o "$work/env.bin" "$work/env.asm" && cat "$work/stub.exe" "$work/env.bin" > "$c/ENV.EXE" ||
  fail "nasm: ENV.EXE"
export DOSBOX_PRELOAD=$work/y/DPMIHOST.COM

bss_end=$(od -An -tu4 -j12 -N4 "$work/payload.bin" | tr -d ' ')
big_kib=$(( ((bss_end + 16384 + 268435456 + 4095) / 4096) * 4 ))
ok_line() { echo "payload: tail=\\[run $1\\] mode=1 esp=ok bss=ok file=ok ints=ok xms=yes last=ok"; }
stops=' the program stops\.'

# The cases: NAME | DOSBox configuration ("-": the default, 16 MiB; "/WORD": the
# default, the host loaded with /WORD) | the command, run under CAPTURE | what it
# prints (extended regular expressions, one a line, joined by '~'). After each, the
# host's account must begin "ok".
cases=(
  "a run: tail, file, BIOS calls, last byte, code|-|P.EXE run 7|^$(ok_line 7)\$~^ERRORLEVEL 007\$"
  "division by zero|-|P.EXE div|^Exception 00h at 00000800;$stops\$~^ERRORLEVEL 255\$"
  "general protection fault|-|P.EXE gp|^Exception 0Dh at 00000810;$stops\$~^ERRORLEVEL 255\$"
  "the program's own end after an exception|-|HOOK.EXE div|^ERRORLEVEL 100\$"
  "the program's own end after a general protection fault|-|HOOK.EXE gp|^ERRORLEVEL 113\$"
  "a fault in the program's own end: the start-up's line|-|HOOK2.EXE div|^Exception 00h at [0-9A-F]{8};$stops\$~^ERRORLEVEL 255\$"
  "Ctrl-C: int 23h in a real-mode call, to the protected-mode handler|-|P.EXE ctrlc|^ERRORLEVEL 255\$"
  "the environment's segment in the PSP|-|ENV.EXE|^C:\\\\ENV\\.EXE\$~^ERRORLEVEL 000\$"
  "a payload cut short: the line after the memory is taken|-|CUT.EXE run 1|^Cannot read C:\\\\CUT\\.EXE\\.\$~^ERRORLEVEL 255\$"
  "a payload asking more than there is|-|BIG.EXE run 1|^Not enough memory: $big_kib KiB needed, [0-9]+ KiB free\.\$~^ERRORLEVEL 255\$"
  "a run after every kind of end|-|P.EXE run 9|^$(ok_line 9)\$~^ERRORLEVEL 009\$"
  "memsize=1: no extended memory|[dosbox];memsize=1|P.EXE run 7|^Not enough memory: [0-9]+ KiB needed, 0 KiB free\.\$~^ERRORLEVEL 255\$"
  "memsize=4|[dosbox];memsize=4|P.EXE run 5|^$(ok_line 5)\$~^ERRORLEVEL 005\$"
  "a fault while a division by zero is reported: a plain end|/FAULT|P.EXE div|^ERRORLEVEL 255\$"
  "a fault while a general protection fault is reported: a plain end|/FAULT|P.EXE gp|^ERRORLEVEL 255\$"
)

run_case_groups "$c" "Y:\\DPMIHOST.COM" 30

# The host's own rules: a client that breaks one (BAD.COM, below; its first letter
# says which) is served and ends, and the account names the rule. "n" breaks none.
cat > "$work/bad.asm" <<'ASM'
        org     100h
        cpu     386
        mov     ah, 4Ah                 ; 64 KiB, the rest for the private data
        mov     bx, 1000h
        int     21h
        mov     al, [82h]
        mov     [case], al
        mov     ax, 1687h
        int     2Fh
        test    ax, ax
        jnz     fail
        mov     [entry], di
        mov     [entry + 2], es
        mov     bx, si
        mov     ah, 48h
        int     21h
        jc      fail
        mov     es, ax
        cmp     byte [case], 'e'
        jne     .switch
        xor     ax, ax                  ; no DOS block at all
        mov     es, ax
.switch:
        mov     ax, 1
        call    far [entry]
        jc      fail
        push    ds
        pop     es
        mov     al, [case]
        cmp     al, 'd'
        je      double_free
        cmp     al, 'h'
        je      held
        cmp     al, 'l'
        je      level
        cmp     al, 's'
        je      short_struct
        cmp     al, 'p'
        je      half_stack
        cmp     al, 'r'
        je      rm_end
        cmp     al, 'f'
        je      free_foreign
        cmp     al, 'x'
        je      no_handler
        cmp     al, 'g'
        je      stale_fs
        xor     ax, ax                  ; n: a descriptor taken and given back
        mov     cx, 1
        int     31h
        jc      fail
        mov     bx, ax
        mov     ax, 0001h
        int     31h
        jc      fail
        jmp     done
double_free:
        call    alloc
        push    si
        push    di
        mov     ax, 0502h
        int     31h
        pop     di
        pop     si
        mov     ax, 0502h
        int     31h
        jmp     done
held:   call    alloc
        jmp     done
level:  mov     edi, desc_ring0
        call    set_desc
        jmp     done
stale_fs:
        mov     edi, desc_data
        call    set_desc
        mov     fs, bx
        mov     edi, desc_exec              ; execute-only: FS can no longer hold it
        mov     ax, 000Ch
        int     31h
        mov     ax, 0001h
        int     31h
        jmp     done
short_struct:
        mov     edi, 0FFF0h
        jmp     call_dos
half_stack:
        mov     word [regs + 48], 1234h     ; SS, with SP 0
        mov     edi, regs
        jmp     call_dos
rm_end: mov     dword [regs + 28], 4C00h
        mov     edi, regs
call_dos:
        mov     ax, 0300h
        mov     bx, 21h
        xor     cx, cx
        int     31h
        jmp     done
free_foreign:
        mov     bx, 01F7h
        mov     ax, 0001h
        int     31h
        jmp     done
no_handler:
        xor     cx, cx
        div     cx
done:   mov     ax, 4C00h
        int     21h
fail:   mov     ax, 4C01h
        int     21h
alloc:  mov     ax, 0501h
        xor     bx, bx
        mov     cx, 4096
        int     31h
        jc      fail
        ret
; set_desc: a new descriptor in BX, set from EDI (and not freed where it fails).
set_desc:
        xor     ax, ax
        mov     cx, 1
        int     31h
        jc      fail
        mov     bx, ax
        mov     ax, 000Ch
        int     31h
        jc      .end
        ret
.end:   mov     ax, 0001h
        int     31h
        ret
desc_ring0  dw  0FFFFh, 0, 9200h, 0
desc_data   dw  0FFFFh, 0, 0F200h, 0
desc_exec   dw  0FFFFh, 0, 0F800h, 0
case    db      0
entry   dd      0
regs    dd      0, 0, 0, 0, 0, 0, 0, 3000h
        dw      0, 0, 0, 0, 0, 0, 0, 0, 0
ASM
bad_cases=(
  "n|^ok: 1 client"
  "d|^FAIL: 0502h: a handle not held"
  "h|^FAIL: memory blocks not freed by the end: 1\$"
  "l|^FAIL: 000Ch: a descriptor of another level than the client's: DPL 0h"
  "g|^FAIL: a segment register held a selector no longer valid"
  "s|^FAIL: 0300h: ES:EDI not a writable call structure"
  "p|^FAIL: 0300h: only one of SS and SP is 0"
  "r|^FAIL: the end through 0300h"
  "f|^FAIL: 0001h: a selector 0000h did not give"
  "x|^FAIL: an exception with no handler of the client's: 00h at "
  "e|^FAIL: the mode switch with ES not a block"
)
before=$failures
if nasm -f bin -o "$c/BAD.COM" "$work/bad.asm"; then
  for b in "${bad_cases[@]}"; do
    printf 'BAD.COM %s\nY:\\DPMIHOST.COM /CHECK > BAD%s.TXT\n' "${b%%|*}" "${b%%|*}"
  done | DOSBOX_TIMEOUT=30 dosbox_run "$c" || fail "the host's rules: DOSBox did not end by itself"
  for b in "${bad_cases[@]}"; do
    letter=${b%%|*}
    got=$(head -1 "$c/BAD${letter^^}.TXT" 2>/dev/null | tr -d '\r')
    [[ "$got" =~ ${b#*|} ]] || fail "the host's rule $b: got '$got'"
  done
  [ $failures = "$before" ] && pass "the host's rules: each broken one named in its account, none for a client that keeps them"
else
  fail "nasm: the rule-breaking client"
fi

# The DOS programs under the host: VEXTRIL.EXE's every case (dos_tool_test.sh checks
# the host's account after each) and VEXTCFG.EXE's screens.
# And VEXTCFG.EXE's ends, each followed by the host's account: its menu left by Q,
# and Ctrl-Break in a list.
if [ $# -ge 2 ]; then
  "$src/tests/dosbox/dos_tool_test.sh" "$1" "$2" || failures=$((failures + 1))
  "$src/tests/dosbox/editor_test.sh" "$1" "$2" || failures=$((failures + 1))
  e=$work/editor
  mkdir -p "$e/bin"
  cp "$2/VEXTCFG.EXE" "$e/bin/"
  if "$1/vext-sample-board" "$e/board" >/dev/null && nasm -f bin -o "$e/bin/KEYFEED.COM" "$src/tests/dosbox/keyfeed.asm"; then
    printf 'Q\0' > "$e/board/ADDON/QUIT.BIN"
    printf '2\0\xe0\x50\0\0' > "$e/board/ADDON/BRK.BIN"        # 2, Down, Ctrl-Break
    for k in QUIT BRK; do
      printf 'D:\\KEYFEED I %s.BIN D:\\S%s\nD:\\VEXTCFG.EXE > NUL\nY:\\DPMIHOST.COM /CHECK > D:\\%s.TXT\n' $k $k $k
    done | { printf 'mount d "%s"\ncd \\ADDON\n' "$e/bin"; cat; } | DOSBOX_TIMEOUT=60 dosbox_run "$e/board"
    for k in QUIT BRK; do
      got=$(head -1 "$e/bin/$k.TXT" 2>/dev/null | tr -d '\r')
      [[ "$got" == ok* ]] && pass "VEXTCFG.EXE under the host, $k: $got" || fail "VEXTCFG.EXE under the host, $k: '$got'"
    done
  else
    fail "VEXTCFG.EXE under the host: the board or KEYFEED.COM"
  fi
fi

exit $((failures > 0))

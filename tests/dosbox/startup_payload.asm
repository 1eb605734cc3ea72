; The 32-bit payload of tests/dosbox/startup_test.sh, behind the start-up stub.
; Its first word says what it does:
;   run CODE     prints its checks of the loader's contract on one line, writes and
;                reads back PAYLOAD.TXT, touches its last byte, calls the BIOS,
;                ends with CODE
;   div, gp      faults at DIV_AT, GP_AT
;   calls N      N calls of int 21h AH=30h through int 31h AX=0300h
;   ctrlc        int 23h through int 31h AX=0300h, as DOS calls it for a Ctrl-C
;                (DOSBox's own DOS never does)
; nasm -f bin [-DMINHEAP=N] -o payload.bin startup_payload.asm

        bits    32
        org     0

%ifndef MINHEAP
%define MINHEAP 65536
%endif
STACK   equ     16384
DIV_AT  equ     800h
GP_AT   equ     810h

header: db      'VX32'
        dd      entry
        dd      image_end
        dd      bss_end
        dd      STACK
        dd      MINHEAP
        dd      0                       ; maxMemory: all there is
%ifdef FAILHOOK
        dd      fail_hook               ; failHook: the payload's own end
%else
        dd      0
%endif
memsize  dd     0
convbase dd     0
pspseg   dw     0
xferseg  dw     0
xfersize dd     0
mode     dd     0
blocklin dd     0
         dd     0, 0

entry:  mov     [entry_esp], esp
        ; The bss is zero at entry; "run" fills it before it ends, so a second
        ; run in the same DOSBox finds it dirty if the loader did not clear it.
        mov     edi, bss_start
        mov     ecx, bss_end - bss_start
        xor     eax, eax
        repe    scasb
        setz    [bss_zero]
        ; The command tail, from the PSP in conventional memory.
        movzx   esi, word [pspseg]
        shl     esi, 4
        add     esi, [convbase]
        movzx   ecx, byte [esi + 80h]
        add     esi, 81h
        mov     edi, tail
        rep     movsb
        mov     byte [edi], 0
        mov     esi, tail
.skip:  cmp     byte [esi], ' '
        jne     .word
        inc     esi
        jmp     .skip
.word:  mov     eax, [esi]
        cmp     eax, 'run '
        je      cmd_run
        cmp     eax, 'div'
        je      cmd_div
        cmp     eax, 'gp'
        je      cmd_gp
        cmp     eax, 'call'
        je      cmd_calls
        cmp     eax, 'ctrl'
        je      cmd_ctrlc
        mov     esi, s_usage
        call    put
        mov     al, 1
        jmp     exit

cmd_run:
        add     esi, 4
        call    number
        mov     [code], al
        mov     edi, line
        mov     esi, s_tail
        call    append
        mov     esi, tail
        call    append
        mov     esi, s_mode
        call    append
        mov     al, [mode]
        add     al, '0'
        stosb
        ; ESP: memorySize, 16-byte aligned, memory enough and in whole pages.
        mov     eax, [entry_esp]
        cmp     eax, [memsize]
        jne     .esp_bad
        test    eax, 0FFFh
        jnz     .esp_bad
        cmp     eax, bss_end + STACK + MINHEAP
        jb      .esp_bad
        cmp     dword [xfersize], 16384
        jb      .esp_bad
        mov     esi, s_esp_ok
        jmp     .esp
.esp_bad:
        mov     esi, s_esp_bad
.esp:   call    append
        mov     esi, s_bss_ok
        cmp     byte [bss_zero], 1
        je      .bss
        mov     esi, s_bss_bad
.bss:   call    append
        call    file_check
        call    append
        call    bios_check
        call    append
        call    xms_check
        call    append
        ; The last byte of the memory.
        mov     ebx, [memsize]
        mov     byte [ebx - 1], 5Ah
        mov     esi, s_last_bad
        cmp     byte [ebx - 1], 5Ah
        jne     .last
        mov     esi, s_last_ok
.last:  call    append
        call    put_line
        mov     edi, bss_start
        mov     ecx, bss_end - bss_start
        mov     al, 0FFh
        rep     stosb
        mov     al, [code]
        jmp     exit

; file_check: writes PAYLOAD.TXT, reads it back; ESI the word for the line.
file_check:
        push    edi
        call    xfer
        mov     esi, file_name
        mov     ecx, file_text - file_name
        rep     movsb
        mov     esi, file_text
        mov     ecx, file_text_end - file_text
        rep     movsb
        mov     eax, 3C00h                      ; create
        xor     ecx, ecx
        xor     edx, edx
        call    dos
        jc      .bad
        mov     ebx, eax
        mov     [fh], bx
        mov     eax, 4000h                      ; write
        mov     ecx, file_text_end - file_text
        mov     edx, file_text - file_name
        call    dos
        jc      .bad
        mov     eax, 3E00h
        movzx   ebx, word [fh]
        call    dos
        mov     eax, 3D00h                      ; open, read
        xor     edx, edx
        call    dos
        jc      .bad
        mov     [fh], ax
        call    xfer
        add     edi, 100h
        mov     ecx, 64
        xor     eax, eax
        rep     stosb
        mov     eax, 3F00h
        movzx   ebx, word [fh]
        mov     ecx, 64
        mov     edx, 100h
        call    dos
        jc      .bad
        cmp     eax, file_text_end - file_text
        jne     .bad
        mov     eax, 3E00h
        movzx   ebx, word [fh]
        call    dos
        call    xfer
        lea     esi, [edi + 100h]
        mov     edi, file_text
        mov     ecx, file_text_end - file_text
        repe    cmpsb
        jne     .bad
        mov     esi, s_file_ok
        pop     edi
        ret
.bad:   mov     esi, s_file_bad
        pop     edi
        ret

; bios_check: int 10h, 16h and 1Ah through int 31h, their registers and flags
; back; ESI the word for the line. xms_check: whether int 2Fh finds XMS.
bios_check:
        push    edi
        mov     esi, s_ints_bad
        mov     dword [regs + 28], 0F00h        ; video mode: 80 columns
        mov     bl, 10h
        call    rm_int
        cmp     ah, 80
        jne     .end
        mov     dword [regs + 28], 0100h        ; keyboard: no key, ZF set
        mov     bl, 16h
        call    rm_int
        test    byte [regs + 32], 40h
        jz      .end
        mov     dword [regs + 28], 0            ; clock: ticks since midnight in
        mov     dword [regs + 24], -1           ; CX:DX, 1800B0h a day
        mov     bl, 1Ah
        call    rm_int
        cmp     word [regs + 24], 18h
        ja      .end
        mov     esi, s_ints_ok
.end:   pop     edi
        ret

xms_check:
        push    edi
        mov     dword [regs + 28], 4300h
        mov     bl, 2Fh
        call    rm_int
        mov     esi, s_xms_no
        cmp     al, 80h
        jne     .end
        mov     esi, s_xms_yes
.end:   pop     edi
        ret

cmd_div:
        xor     ecx, ecx
        xor     edx, edx
        mov     eax, 1
        jmp     div_here

cmd_gp: mov     ax, 0FFF8h                      ; beyond any descriptor table
        jmp     gp_here

cmd_calls:
        add     esi, 6
        call    number
        mov     [count], eax
.call:  mov     eax, 3000h
        call    dos
        cmp     al, 3
        jb      .bad
        dec     dword [count]
        jnz     .call
        mov     esi, s_calls
        call    put
        xor     al, al
        jmp     exit
.bad:   mov     esi, s_calls_bad
        call    put
        mov     al, 1
        jmp     exit

cmd_ctrlc:
        mov     bl, 23h
        call    rm_int
        mov     esi, s_no_ctrlc
        call    put
        xor     al, al
        jmp     exit

exit:   mov     ah, 4Ch
        int     21h

; number: the decimal at ESI, in EAX.
number: xor     eax, eax
.digit: movzx   edx, byte [esi]
        sub     edx, '0'
        jb      .end
        cmp     edx, 9
        ja      .end
        imul    eax, 10
        add     eax, edx
        inc     esi
        jmp     .digit
.end:   ret

; append: the string ESI at EDI. put: the string ESI as a line. put_line: line..EDI.
append: lodsb
        test    al, al
        jz      .end
        stosb
        jmp     append
.end:   ret

put:    mov     edi, line
        call    append
put_line:
        mov     ax, 0A0Dh
        stosw
        mov     ecx, edi
        sub     ecx, line
        push    ecx
        call    xfer
        mov     esi, line
        rep     movsb
        pop     ecx
        mov     eax, 4000h
        mov     ebx, 1
        xor     edx, edx
        jmp     dos

; xfer: EDI the transfer buffer's program offset.
xfer:   movzx   edi, word [xferseg]
        shl     edi, 4
        add     edi, [convbase]
        ret

; dos: int 21h with EAX, EBX, ECX, EDX and DS = the transfer buffer; EAX after,
; CF DOS's carry.
dos:    mov     [regs + 28], eax
        mov     [regs + 16], ebx
        mov     [regs + 24], ecx
        mov     [regs + 20], edx
        mov     bl, 21h
rm_int: mov     ax, [xferseg]
        mov     [regs + 34], ax
        mov     [regs + 36], ax
        mov     word [regs + 32], 0
        mov     dword [regs + 46], 0
        mov     edi, regs
        movzx   ebx, bl
        xor     ecx, ecx
        mov     ax, 0300h
        int     31h
        jc      .end
        mov     eax, [regs + 28]
        bt      word [regs + 32], 0
.end:   ret

s_usage     db 'usage: run CODE | div | gp | calls N | ctrlc', 0
s_tail      db 'payload: tail=[', 0
s_mode      db '] mode=', 0
s_esp_ok    db ' esp=ok', 0
s_esp_bad   db ' esp=bad', 0
s_bss_ok    db ' bss=ok', 0
s_bss_bad   db ' bss=bad', 0
s_file_ok   db ' file=ok', 0
s_file_bad  db ' file=bad', 0
s_last_ok   db ' last=ok', 0
s_last_bad  db ' last=bad', 0
s_ints_ok   db ' ints=ok', 0
s_ints_bad  db ' ints=bad', 0
s_xms_yes   db ' xms=yes', 0
s_xms_no    db ' xms=no', 0
s_calls     db 'calls done', 0
s_calls_bad db 'calls: a bad DOS version', 0
s_no_ctrlc  db 'still running after int 23h', 0
file_name   db 'PAYLOAD.TXT', 0
file_text   db 'written by the payload', 13, 10
file_text_end:

%ifdef FAILHOOK
; The own end after an exception: ERRORLEVEL 100 + its number where the start-up
; gave the faulting offset and a fresh stack at the top of memory, 99 where not.
; FAILHOOK=2: the hook faults itself, which the start-up's line must then report.
fail_hook:
%if FAILHOOK == 2
        xor     ecx, ecx
        div     ecx
%endif
        cmp     esp, [memsize]
        jne     .bad
        cmp     edx, DIV_AT
        je      .good
        cmp     edx, GP_AT
        je      .good
.bad:   mov     eax, -1
.good:  add     eax, 100
        mov     ah, 4Ch
        int     21h
%endif
        times   DIV_AT - ($ - $$) db 90h
div_here:
        div     ecx
        times   GP_AT - ($ - $$) db 90h
gp_here:
        mov     ds, ax

        align   4
entry_esp dd    0
bss_zero  db    0
code      db    0
image_end:

        absolute image_end
        alignb  4
bss_start:
regs    resb    52
count   resd    1
fh      resw    1
tail    resb    130
line    resb    256
        resb    4096
bss_end:

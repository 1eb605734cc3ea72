; KEYFEED.COM for tests/dosbox/editor_test.sh: keys from a file through int 16h, and
; the text screen as it stands written to files.
;   KEYFEED I KEYS.BIN D:\OUT\S   stays resident: each read of int 16h (AH 0 or 10h)
;                                 takes the next word of KEYS.BIN as AX; a word FFFFh
;                                 first writes the screen to D:\OUT\S000.BIN, S001.BIN
;                                 and so on. Past the last word: the screen to
;                                 D:\OUT\SX.BIN once, then Esc for every read.
;   KEYFEED S FILE                writes the screen to FILE and ends.
; A screen file: the 4000 bytes of page 0 (B800h, B000h in mode 7), then the cursor's
; column and row, the cursor's start line (bit 5: hidden) and the video mode.
; nasm -f bin -o KEYFEED.COM keyfeed.asm

        org     100h
        cpu     386

start:  jmp     main

old16           dd 0
keys_pos        dw keybuf
keys_end        dw keybuf
dump_n          dw 0
exhausted       db 0
name_mode       db 0                    ; 0: prefix + number, 1: prefix + X, 2: prefix
saved_ss        dw 0
saved_sp        dw 0
extra           times 4 db 0
prefix          times 80 db 0
namebuf         times 96 db 0

int16:  cmp     ah, 00h
        je      read
        cmp     ah, 10h
        je      read
        cmp     ah, 01h
        je      status
        cmp     ah, 11h
        je      status
        jmp     far [cs:old16]

read:   push    si
        push    ds
        push    cs
        pop     ds
.next:  mov     si, [keys_pos]
        cmp     si, [keys_end]
        jae     .out
        mov     ax, [si]
        add     si, 2
        mov     [keys_pos], si
        cmp     ax, 0FFFFh
        jne     .ret
        mov     byte [name_mode], 0
        call    dump
        jmp     .next
.out:   cmp     byte [exhausted], 0
        jne     .esc
        mov     byte [exhausted], 1
        mov     byte [name_mode], 1
        call    dump
.esc:   mov     ax, 011Bh
.ret:   pop     ds
        pop     si
        iret

; The next key without taking it (the marks are passed over, not acted on); always
; one, since an empty list reads as Esc: ZF clear in the flags returned.
status: push    si
        push    ds
        push    cs
        pop     ds
        mov     si, [keys_pos]
.scan:  cmp     si, [keys_end]
        jae     .esc
        mov     ax, [si]
        cmp     ax, 0FFFFh
        jne     .have
        add     si, 2
        jmp     .scan
.esc:   mov     ax, 011Bh
.have:  pop     ds
        pop     si
        push    bp
        mov     bp, sp
        and     word [bp + 6], ~40h
        pop     bp
        iret

; dump: the screen to the file that name_mode names; DS = CS. Runs on a stack of its
; own, since the caller's may be small.
dump:   pusha
        push    es
        mov     [saved_ss], ss
        mov     [saved_sp], sp
        mov     ax, cs
        cli
        mov     ss, ax
        mov     sp, own_stack_top
        sti
        cld
        push    cs
        pop     es
        mov     si, prefix
        mov     di, namebuf
.copy:  lodsb
        test    al, al
        jz      .named
        stosb
        jmp     .copy
.named: cmp     byte [name_mode], 2
        je      .zero
        cmp     byte [name_mode], 1
        jne     .number
        mov     al, 'X'
        stosb
        jmp     .ext
.number:
        mov     ax, [dump_n]
        inc     word [dump_n]
        mov     bl, 100
        div     bl
        add     al, '0'
        stosb
        mov     al, ah
        xor     ah, ah
        mov     bl, 10
        div     bl
        add     ax, '00'
        stosw
.ext:   mov     eax, '.BIN'
        stosd
.zero:  xor     al, al
        stosb
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, namebuf
        int     21h
        jc      .done
        mov     bx, ax
        push    ds
        xor     ax, ax
        mov     ds, ax
        mov     al, [449h]
        mov     [cs:extra + 3], al
        mov     al, [450h]
        mov     [cs:extra], al
        mov     al, [451h]
        mov     [cs:extra + 1], al
        mov     al, [461h]
        mov     [cs:extra + 2], al
        mov     ax, 0B800h
        cmp     byte [cs:extra + 3], 7
        jne     .seg
        mov     ax, 0B000h
.seg:   mov     ds, ax
        mov     ah, 40h
        mov     cx, 4000
        xor     dx, dx
        int     21h
        pop     ds
        mov     ah, 40h
        mov     cx, 4
        mov     dx, extra
        int     21h
        mov     ah, 3Eh
        int     21h
.done:  cli
        mov     ss, [saved_ss]
        mov     sp, [saved_sp]
        sti
        pop     es
        popa
        ret

        times 256 db 0
own_stack_top:

main:   cld
        mov     si, 81h
        call    skip
        lodsb
        and     al, 0DFh
        cmp     al, 'S'
        je      snapshot
        cmp     al, 'I'
        jne     usage
        call    skip
        mov     di, namebuf
        call    word_z
        call    skip
        mov     di, prefix
        call    word_z
        mov     ax, 3D00h
        mov     dx, namebuf
        int     21h
        jc      usage
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, KEYS_MAX
        mov     dx, keybuf
        int     21h
        jc      usage
        push    ax
        mov     ah, 3Eh
        int     21h
        pop     ax
        and     ax, ~1
        add     ax, keybuf
        mov     [keys_end], ax
        mov     ax, 3516h
        int     21h
        mov     [old16], bx
        mov     [old16 + 2], es
        mov     ax, 2516h
        mov     dx, int16
        int     21h
        mov     dx, [keys_end]
        add     dx, 15
        shr     dx, 4
        mov     ax, 3100h
        int     21h

snapshot:
        call    skip
        mov     di, prefix
        call    word_z
        mov     byte [name_mode], 2
        call    dump
        mov     ax, 4C00h
        int     21h

usage:  mov     ah, 9
        mov     dx, msg_usage
        int     21h
        mov     ax, 4C01h
        int     21h

skip:   lodsb
        cmp     al, ' '
        je      skip
        cmp     al, 9
        je      skip
        dec     si
        ret

; word_z: the word at SI to DI, NUL-ended.
word_z: lodsb
        cmp     al, ' '
        jbe     .end
        stosb
        jmp     word_z
.end:   dec     si
        xor     al, al
        stosb
        ret

msg_usage       db 'usage: KEYFEED I KEYFILE PREFIX | KEYFEED S FILE', 13, 10, '$'

KEYS_MAX        equ 16384
; The keys, kept with the rest when the program stays resident.
keybuf:

; CAPTURE.COM for tests/dosbox/startup_test.sh: CAPTURE FILE PROGRAM [ARGS] runs
; PROGRAM with its standard output and standard error in FILE (DOSBox's shell
; redirects only the output), appends "ERRORLEVEL N" and ends with N.
; nasm -f bin -o CAPTURE.COM capture.asm

        org     100h
        cpu     386

start:  mov     sp, stack_top
        mov     ah, 4Ah                         ; keep 64 KiB at most, for the child
        mov     bx, 1000h
        int     21h
        cld
        mov     si, 81h
        call    skip
        mov     di, out_name
        call    word_z
        call    skip
        mov     di, prog_name
        call    word_z
        mov     di, child_tail + 1              ; the rest is the child's tail
        xor     cx, cx
.tail:  lodsb
        cmp     al, 13
        je      .tail_end
        stosb
        inc     cx
        jmp     .tail
.tail_end:
        mov     al, 13
        stosb
        mov     [child_tail], cl

        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, out_name
        int     21h
        jc      fail
        mov     [out_handle], ax
        mov     bx, ax
        mov     ah, 46h
        mov     cx, 1
        int     21h
        mov     ah, 46h
        mov     cx, 2
        int     21h

        mov     [params + 4], cs
        mov     [params + 8], cs
        mov     [params + 12], cs
        mov     ax, 4B00h
        mov     dx, prog_name
        mov     bx, params
        int     21h
        mov     ax, cs
        mov     ds, ax
        mov     es, ax
        cli
        mov     ss, ax
        mov     sp, stack_top
        sti
        jc      fail
        mov     ah, 4Dh
        int     21h
        mov     [level], al

        mov     di, line + 11
        movzx   ax, byte [level]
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
        mov     ax, 0A0Dh
        stosw
        mov     ah, 40h
        mov     bx, [out_handle]
        mov     cx, di
        sub     cx, line
        mov     dx, line
        int     21h
        mov     ah, 3Eh
        int     21h
        mov     al, [level]
        mov     ah, 4Ch
        int     21h

fail:   mov     ax, 4C7Fh
        int     21h

skip:   cmp     byte [si], ' '
        jne     .end
        inc     si
        jmp     skip
.end:   ret

word_z: lodsb
        cmp     al, ' '
        je      .end
        cmp     al, 13
        je      .back
        stosb
        jmp     word_z
.back:  dec     si
.end:   mov     byte [di], 0
        ret

params  dw      0                               ; the environment: ours
        dw      child_tail, 0
        dw      5Ch, 0
        dw      6Ch, 0
line    db      'ERRORLEVEL '
        times   8 db 0
out_handle dw   0
level   db      0
out_name   times 80 db 0
prog_name  times 80 db 0
child_tail times 130 db 0
        times   512 db 0
stack_top:

; Way 1: a DPMI 0.9 host with 32-bit clients. The host does the switches, the
; program's int 31h and int 21h go to it unchanged; this file only gets the
; descriptors and the memory, hooks the exceptions and Ctrl-C, and enters pm_start.
; Entered with ES:DI the host's mode switch, SI its paragraphs of private data.

        bits    16
way_dpmi:
        mov     [dpmi_entry], di
        mov     [dpmi_entry + 2], es
        push    ds
        pop     es
        test    si, si
        jz      .switch
        mov     ah, 48h
        mov     bx, si
        int     21h
        jc      .no_conv
        mov     es, ax
.switch:
        mov     ax, 1                           ; a 32-bit client
        call    far [dpmi_entry]
        jc      .refused
        ; Protected mode now, in this 16-bit code; DS is our data, ES the PSP.
        mov     byte [mode], MODE_DPMI
        push    ds
        pop     es
        mov     ax, cs
        and     al, 3
        shl     al, 5
        mov     [dpmi_dpl], al
        xor     ax, ax                          ; five descriptors
        mov     cx, 5
        int     31h
        jc      .refused
        mov     si, ax
        mov     ax, 3
        int     31h
        mov     di, sel_lcode
        mov     cx, 5
.sels:  mov     [di], si
        add     si, ax
        add     di, 2
        loop    .sels

        ; The memory: the largest free block, at most cap, at least need.
        mov     ax, 0500h
        mov     edi, msgbuf
        int     31h
        mov     eax, [msgbuf]
        and     eax, 0FFFFF000h
        cmp     eax, [cap]
        jbe     .size
        mov     eax, [cap]
.size:  cmp     eax, [need]
        jae     .alloc
.short: mov     edx, eax
        shr     edx, 10
        mov     eax, [need]
        shr     eax, 10
        mov     si, msg_mem
        jmp     fatal_mem
.alloc: mov     [mem_size], eax
        mov     cx, ax
        shr     eax, 16
        mov     bx, ax
        mov     ax, 0501h
        int     31h
        jc      .alloc_failed
        mov     [block_lin], cx
        mov     [block_lin + 2], bx

        ; The descriptors, as in the GDT of the other ways but at the client's level.
        mov     bx, [sel_lcode]
        mov     eax, [stub_lin]
        mov     edx, 0FFFFh
        mov     cx, 409Ah
        call    dpmi_desc
        mov     bx, [sel_ldata]
        mov     eax, [stub_lin]
        mov     edx, 0FFFFh
        mov     cx, 4092h
        call    dpmi_desc
        mov     bx, [sel_zero]
        xor     eax, eax
        mov     edx, 0FFFFFh
        mov     cx, 0C092h
        call    dpmi_desc
        mov     bx, [sel_pcode]
        mov     eax, [block_lin]
        mov     edx, 0FFFFFh
        mov     cx, 0C09Ah
        call    dpmi_desc
        mov     bx, [sel_pdata]
        mov     eax, [block_lin]
        mov     edx, 0FFFFFh
        mov     cx, 0C092h
        call    dpmi_desc

        ; Exceptions 0-1Fh to ours (a host may keep some: no matter), and Ctrl-C.
        xor     bl, bl
        mov     edx, exc_stubs
.exc:   mov     cx, [sel_lcode]
        mov     ax, 0203h
        push    bx
        push    edx
        int     31h
        pop     edx
        pop     bx
        add     edx, 4
        inc     bl
        cmp     bl, 20h
        jb      .exc
        mov     ax, 0205h
        mov     bl, 23h
        mov     cx, [sel_lcode]
        mov     edx, dpmi_int23
        int     31h

        mov     dword [dpmi_jmp], pm_start
        mov     ax, [sel_lcode]
        mov     [dpmi_jmp_sel], ax
        jmp     dword far [dpmi_jmp]

.no_conv:
        movzx   edx, bx
        shl     edx, 4
        shr     edx, 10
        movzx   eax, si
        shl     eax, 4
        add     eax, 1023
        shr     eax, 10
        mov     si, msg_conv
        jmp     fatal_mem
.refused:
        mov     si, msg_dpmi
        jmp     fatal_str
.alloc_failed:
        xor     eax, eax
        jmp     .short

; dpmi_desc: sets descriptor BX: base EAX, limit EDX (20 bits), access CL with the
; client's level, flags CH (G, D).
dpmi_desc:
        or      cl, [dpmi_dpl]
        mov     di, desc_buf
        call    make_desc
        push    ds
        pop     es
        mov     edi, desc_buf
        mov     ax, 000Ch
        int     31h
        jc      way_dpmi.refused
        ret

; make_desc: writes the descriptor at DI: base EAX, limit EDX (20 bits), access CL,
; flags CH in its high nibble.
make_desc:
        mov     [di], dx
        mov     [di + 2], ax
        shr     eax, 16
        mov     [di + 4], al
        mov     [di + 7], ah
        mov     [di + 5], cl
        shr     edx, 16
        and     dl, 0Fh
        or      dl, ch
        mov     [di + 6], dl
        ret

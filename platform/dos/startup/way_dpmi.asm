; Way 1: a DPMI 0.9 host with 32-bit clients. The host does the switches, the
; program's int 31h goes to it unchanged; this file gets the descriptors and the
; memory, hooks the exceptions, int 21h (to see the program's end) and Ctrl-C, and
; enters pm_start. Every end comes to dpmi_end, which gives all of it back
; (dpmi_release) before int 21h AH=4Ch: a host frees what a client left, but
; only at the client's end, and nested or shared hosts keep vectors per machine.
; Entered with ES:DI the host's mode switch, SI its paragraphs of private data.

        bits    16
way_dpmi:
        mov     [dpmi_entry], di
        mov     [dpmi_entry + 2], es
        mov     es, [psp_seg]
        mov     ax, [es:2Ch]
        mov     [dpmi_env_seg], ax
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
        mov     [dpmi_psp_sel], es
        mov     [dpmi_cs16], cs
        mov     [dpmi_ds16], ds
        mov     [dpmi_ss16], ss
        ; The host put a selector for the environment in the PSP; the program and
        ; DOS read a segment there.
        mov     ax, [es:2Ch]
        cmp     ax, [dpmi_env_seg]
        je      .env
        mov     [dpmi_env_sel], ax
        mov     ax, [dpmi_env_seg]
        mov     [es:2Ch], ax
        mov     byte [dpmi_env_set], 1
.env:   push    ds
        pop     es
        mov     ax, cs
        and     al, 3
        shl     al, 5
        mov     [dpmi_dpl], al
        xor     ax, ax                          ; five descriptors
        mov     cx, 5
        int     31h
        jc      .refused_pm
        mov     [dpmi_sel0], ax
        mov     si, ax
        mov     ax, 3
        int     31h
        mov     [dpmi_sel_inc], ax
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
        push    eax
        push    edx
        call    dpmi_release
        pop     edx
        pop     eax
        mov     si, msg_mem
        jmp     fatal_mem
.alloc: mov     [mem_size], eax
        mov     cx, ax
        shr     eax, 16
        mov     bx, ax
        mov     ax, 0501h
        int     31h
        jc      .alloc_failed
        mov     [dpmi_handle], di
        mov     [dpmi_handle + 2], si
        mov     byte [dpmi_has_block], 1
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

        ; Exceptions 0-1Fh to ours (a host may keep some: no matter), int 21h and
        ; Ctrl-C; the host's handlers kept for the end.
        xor     bl, bl
        mov     di, dpmi_old_exc
.exc:   mov     ax, 0202h
        push    bx
        int     31h
        mov     [di], edx
        mov     [di + 4], cx
        pop     bx
        movzx   edx, bl
        lea     edx, [exc_stubs + edx * 4]
        mov     cx, [sel_lcode]
        mov     ax, 0203h
        push    bx
        int     31h
        pop     bx
        add     di, 6
        inc     bl
        cmp     bl, 20h
        jb      .exc
        mov     bl, 21h
        mov     di, dpmi_old21
        mov     edx, dpmi_int21
        call    dpmi_hook
        mov     bl, 23h
        mov     di, dpmi_old23
        mov     edx, dpmi_int23
        call    dpmi_hook
        mov     byte [dpmi_hooked], 1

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
.refused_pm:
        call    dpmi_release
.refused:
        mov     si, msg_dpmi
        jmp     fatal_str
.alloc_failed:
        xor     eax, eax
        jmp     .short

; dpmi_hook: protected-mode vector BL to ours at EDX; the host's to DI.
dpmi_hook:
        mov     ax, 0204h
        push    edx
        push    bx
        int     31h
        mov     [di], edx
        mov     [di + 4], cx
        pop     bx
        pop     edx
        mov     cx, [sel_lcode]
        mov     ax, 0205h
        int     31h
        ret

; dpmi_release: gives back what way 1 holds, each thing once: the vectors, the
; memory block, the descriptors (so it runs in the host's first segments), the
; PSP's environment word. DS is the stub's data.
dpmi_release:
        cmp     byte [dpmi_hooked], 0
        je      .block
        mov     byte [dpmi_hooked], 0
        xor     bl, bl
        mov     si, dpmi_old_exc
.exc:   mov     edx, [si]
        mov     cx, [si + 4]
        mov     ax, 0203h
        push    bx
        int     31h
        pop     bx
        add     si, 6
        inc     bl
        cmp     bl, 20h
        jb      .exc
        mov     bl, 21h
        mov     si, dpmi_old21
        call    .vector
        mov     bl, 23h
        mov     si, dpmi_old23
        call    .vector
.block: cmp     byte [dpmi_has_block], 0
        je      .sels
        mov     byte [dpmi_has_block], 0
        mov     di, [dpmi_handle]
        mov     si, [dpmi_handle + 2]
        mov     ax, 0502h
        int     31h
.sels:  mov     bx, [dpmi_sel0]
        test    bx, bx
        jz      .env
        mov     word [dpmi_sel0], 0
        mov     cx, 5
.sel:   mov     ax, 0001h
        int     31h
        add     bx, [dpmi_sel_inc]
        loop    .sel
.env:   cmp     byte [dpmi_env_set], 0
        je      .done
        mov     byte [dpmi_env_set], 0
        mov     es, [dpmi_psp_sel]
        mov     ax, [dpmi_env_sel]
        mov     [es:2Ch], ax
        push    ds
        pop     es
.done:  ret
.vector:
        mov     edx, [si]
        mov     cx, [si + 4]
        mov     ax, 0205h
        int     31h
        ret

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
        jc      way_dpmi.refused_pm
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

        bits    32

; dpmi_end: every end of way 1, with exit_code set and DS the stub's data: in the
; host's first segments, what it holds given back, then DOS's end.
dpmi_end:
        movzx   eax, word [dpmi_cs16]
        push    eax
        push    dword .seg16
        retf
        bits    16
.seg16: mov     ss, [dpmi_ss16]
        mov     sp, RM_STACK_TOP
        mov     ds, [dpmi_ds16]
        mov     es, [dpmi_ds16]
        xor     ax, ax
        mov     fs, ax
        mov     gs, ax
        call    dpmi_release
        mov     ah, 4Ch
        mov     al, [exit_code]
        int     21h
        bits    32

; int 21h from the program: AH=4Ch is its end; anything else, and anything once
; the end has begun, goes on to the host.
dpmi_int21:
        cmp     ah, 4Ch
        jne     .host
        cmp     byte [cs:dpmi_hooked], 0
        je      .host
        mov     bx, [cs:sel_ldata]
        mov     ds, bx
        mov     ss, bx
        mov     esp, LOADER_STACK_TOP
        jmp     pm_exit
.host:  jmp     far [cs:dpmi_old21]

; dpmi_fault_target: where the exception handler resumes: the report, but for a
; fault in the stub's own code while a report is under way, a plain end.
dpmi_fault_target:
        mov     eax, pm_report
        cmp     byte [fault_depth], 1           ; counted by exc_common
        je      .end
        mov     dx, [exc_cs]
        cmp     dx, [sel_pcode]
        je      .end
        mov     eax, dpmi_plain_end
.end:   ret

; dpmi_plain_end: the end with 255 and no line; once more the attempt to give all
; back, and no more after that.
dpmi_plain_end:
        mov     ax, [cs:sel_ldata]
        mov     ds, ax
        mov     byte [exit_code], 255
        cmp     byte [fault_depth], 2
        je      dpmi_end
        mov     byte [dpmi_hooked], 0           ; int 21h straight to the host
        mov     ax, 4CFFh
        int     21h

; Ways 2 and 3: the stub switches itself, from real mode (way 2) or through VCPI
; from V86 mode (way 3), and serves the program's int 31h AX=0300h and int 21h
; AH=4Ch through its own IDT.
;
; Protected mode runs with interrupts off. The master PIC's vectors (08h-0Fh) are
; those of CPU exceptions, and an IRQ taken there would read as one; with IF=0 the
; IRQs wait in the PIC and are taken in real mode at the next call, where the stub
; enables interrupts. So neither the PIC nor a real-mode vector is touched, and
; a program between calls has no clock tick and no keyboard: the calls of a
; program are frequent, and nothing of it needs them in between.
;
; The real-mode call is not re-entrant: nothing calls back into protected mode.

        bits    16

; ---- Way 2: real mode, XMS memory ------------------------------------------------
way_real:
        mov     byte [mode], MODE_REAL
        call    xms_find
        jnc     .xms
        mov     si, msg_noxms
        jmp     fatal_str
.xms:   call    xms_alloc
        mov     eax, [next_phys]                ; aligned start
        mov     [block_lin], eax
        jmp     setup_raw

; ---- Way 3: V86 mode, VCPI -------------------------------------------------------
; vcpi_find: CF where no VCPI server answers (int 67h unset, or AX=DE00h fails).
vcpi_find:
        push    es
        xor     ax, ax
        mov     es, ax
        mov     eax, [es:67h * 4]
        pop     es
        test    eax, eax
        jz      .none
        mov     ax, 0DE00h
        int     67h
        test    ah, ah
        jnz     .none
        clc
        ret
.none:  stc
        ret

way_vcpi:
        mov     byte [mode], MODE_VCPI
        jmp     .vcpi
.none:  mov     si, msg_vcpi
        jmp     fatal_str
.vcpi:
        ; Page directory and first page table: 8 KiB, page aligned, below 1 MiB.
        mov     ah, 48h
        mov     bx, 3 * 4096 / 16
        int     21h
        jnc     .conv
        movzx   edx, bx
        shl     edx, 4
        shr     edx, 10
        mov     eax, 12
        mov     si, msg_conv
        jmp     fatal_mem
.conv:  add     ax, 0FFh
        xor     al, al
        mov     [pd_seg], ax
        mov     es, ax
        xor     di, di
        mov     cx, 4096
        xor     ax, ax
        rep     stosw
        ; The server's first page table and its three descriptors.
        mov     ax, [pd_seg]
        add     ax, 100h
        mov     es, ax
        xor     di, di
        mov     si, gdt + SEL_VCPI
        mov     ax, 0DE01h
        int     67h
        test    ah, ah
        jnz     .none
        mov     [vcpi_entry], ebx
        mov     word [vcpi_entry_sel], SEL_VCPI
        push    ds
        pop     es
        ; The directory: the first table, and itself in its last entry, so that the
        ; tables are seen at PT_WINDOW once paging is on.
        mov     cx, [pd_seg]
        shr     cx, 8                           ; its page number
        mov     ax, 0DE06h
        int     67h
        test    ah, ah
        jnz     .none
        and     edx, 0FFFFF000h
        mov     [cr3_value], edx
        mov     fs, [pd_seg]
        or      dl, 3
        mov     [fs:4092], edx
        mov     cx, [pd_seg]
        shr     cx, 8
        inc     cx
        mov     ax, 0DE06h
        int     67h
        test    ah, ah
        jnz     .none
        and     edx, 0FFFFF000h
        or      dl, 7
        mov     [fs:0], edx
        ; Memory: an XMS block where XMS is there, else the server's pages.
        mov     dword [block_lin], VCPI_BASE
        call    xms_find
        jc      .pages
        call    xms_alloc
        jmp     setup_raw
.pages: mov     byte [vcpi_pages], 1
        mov     ax, 0DE03h
        int     67h
        test    ah, ah
        jz      .count
        xor     edx, edx
.count: mov     eax, edx                        ; free pages, less their page tables
        add     edx, 1023
        shr     edx, 10
        sub     eax, edx
        jnc     .fits
        xor     eax, eax
.fits:  shl     eax, 12
        call    take_memory
        jmp     setup_raw

; xms_find: the driver's entry, CF where there is none.
xms_find:
        mov     ax, 4300h
        int     2Fh
        cmp     al, 80h
        jne     .none
        push    es
        mov     ax, 4310h
        int     2Fh
        mov     [xms_entry], bx
        mov     [xms_entry + 2], es
        pop     es
        clc
        ret
.none:  stc
        ret

; xms_alloc: the largest free block, at most what cap needs, allocated, locked and
; A20 enabled; next_phys its first page, mem_size the program's memory (under
; VCPI less the page tables, which come first from the same block).
xms_alloc:
        mov     ah, 88h                         ; XMS 3, 32-bit sizes
        xor     bl, bl
        call    far [xms_entry]
        test    bl, bl
        jz      .large
        cmp     bl, 0A0h
        je      .none
        mov     ah, 08h
        xor     bl, bl
        call    far [xms_entry]
        movzx   eax, ax
        mov     byte [xms_small], 1
        jmp     .large
.none:  xor     eax, eax
.large: ; EBX: what cap needs, in KiB: the alignment and, under VCPI, tables.
        mov     ebx, [cap]
        shr     ebx, 10
        add     ebx, 4
        cmp     byte [mode], MODE_VCPI
        jne     .want
        mov     edx, ebx
        add     edx, 4095
        shr     edx, 12
        shl     edx, 2
        add     ebx, edx
.want:  cmp     eax, ebx
        jbe     .have
        mov     eax, ebx
.have:  mov     edx, [need]
        shr     edx, 10
        cmp     eax, edx
        jae     .alloc
        mov     edx, eax
        mov     eax, [need]
        shr     eax, 10
        mov     si, msg_mem
        jmp     fatal_mem
.alloc: mov     [xms_kib], eax
        mov     edx, eax
        mov     ah, 89h
        cmp     byte [xms_small], 0
        je      .call
        mov     ah, 09h
.call:  call    far [xms_entry]
        test    ax, ax
        jz      .failed
        mov     [xms_handle], dx
        mov     ah, 0Ch
        call    far [xms_entry]
        test    ax, ax
        jz      .failed
        mov     byte [xms_locked], 1
        mov     [next_phys], bx                 ; physical address
        mov     [next_phys + 2], dx
        mov     ah, 05h
        call    far [xms_entry]
        test    ax, ax
        jnz     .a20
        mov     si, msg_a20
        jmp     fatal_str
.a20:   mov     byte [a20_on], 1
        mov     edx, [next_phys]
        mov     eax, [xms_kib]
        shl     eax, 10
        add     eax, edx                        ; end
        add     edx, 0FFFh
        and     edx, 0FFFFF000h
        mov     [next_phys], edx
        sub     eax, edx
        ja      .bytes
        xor     eax, eax
.bytes: and     eax, 0FFFFF000h
        cmp     byte [mode], MODE_VCPI
        jne     take_memory
        shr     eax, 12                         ; pages, less their tables
        mov     edx, eax
        add     edx, 1023
        shr     edx, 10
        sub     eax, edx
        shl     eax, 12
        jmp     take_memory
.failed:
        xor     edx, edx
        mov     eax, [need]
        shr     eax, 10
        mov     si, msg_mem
        jmp     fatal_mem

; take_memory: EAX bytes usable (whole pages): mem_size is that, at most cap,
; at least need or the end.
take_memory:
        cmp     eax, [cap]
        jbe     .capped
        mov     eax, [cap]
.capped:
        cmp     byte [mode], MODE_VCPI
        jne     .check
        cmp     eax, PT_WINDOW - VCPI_BASE - 400000h
        jbe     .check
        mov     eax, PT_WINDOW - VCPI_BASE - 400000h
.check: cmp     eax, [need]
        jae     .enough
        mov     edx, eax
        shr     edx, 10
        mov     eax, [need]
        shr     eax, 10
        mov     si, msg_mem
        jmp     fatal_mem
.enough:
        mov     [mem_size], eax
        shr     eax, 12
        mov     [pages], eax
        ret

; setup_raw: the GDT, IDT and TSSs, the continuations, the Ctrl-C hook; then the
; first switch, to pm_start.
setup_raw:
        mov     word [sel_lcode], SEL_LCODE
        mov     word [sel_ldata], SEL_LDATA
        mov     word [sel_zero], SEL_ZERO
        mov     word [sel_pcode], SEL_PCODE
        mov     word [sel_pdata], SEL_PDATA
        mov     di, gdt + SEL_LCODE
        mov     eax, [stub_lin]
        mov     edx, 0FFFFh
        mov     cx, 409Ah
        call    make_desc
        mov     di, gdt + SEL_LDATA
        mov     eax, [stub_lin]
        mov     edx, 0FFFFh
        mov     cx, 4092h
        call    make_desc
        mov     di, gdt + SEL_ZERO
        xor     eax, eax
        mov     edx, 0FFFFFh
        mov     cx, 0C092h
        call    make_desc
        mov     di, gdt + SEL_PCODE
        mov     eax, [block_lin]
        mov     edx, 0FFFFFh
        mov     cx, 0C09Ah
        call    make_desc
        mov     di, gdt + SEL_PDATA
        mov     eax, [block_lin]
        mov     edx, 0FFFFFh
        mov     cx, 0C092h
        call    make_desc
        mov     di, gdt + SEL_RCODE16
        mov     eax, [stub_lin]
        mov     edx, 0FFFFh
        mov     cx, 009Ah
        call    make_desc
        mov     di, gdt + SEL_RDATA16
        mov     eax, [stub_lin]
        mov     edx, 0FFFFh
        mov     cx, 0092h
        call    make_desc
        mov     di, gdt + SEL_TSS
        mov     eax, [stub_lin]
        add     eax, tss_main
        mov     edx, 103
        mov     cx, 0089h
        call    make_desc
        mov     di, gdt + SEL_TSS_DF
        mov     eax, [stub_lin]
        add     eax, tss_df
        mov     edx, 103
        mov     cx, 0089h
        call    make_desc
        mov     word [gdtr], GDT_ENTRIES * 8 - 1
        mov     eax, [stub_lin]
        add     eax, gdt
        mov     [gdtr + 2], eax
        mov     eax, [stub_lin]
        add     eax, idt
        mov     [idtr + 2], eax
        mov     dword [rm_idtr], 3FFh
        mov     word [rm_idtr + 4], 0
        mov     word [tss_main + 66h], 104      ; no I/O bitmap
        cmp     byte [mode], MODE_VCPI
        jne     .conts
        push    ds
        pop     es
        mov     di, tss_main                    ; both, which are adjacent
        mov     cx, 2 * 104 / 2
        xor     ax, ax
        rep     stosw
        mov     word [tss_main + 66h], 104
        mov     word [tss_df + 66h], 104
        ; Under VCPI a double fault (a fault while pushing on a stack that is not
        ; mapped) runs as a task on a stack of its own.
        mov     dword [idt + 8 * 8], SEL_TSS_DF << 16
        mov     dword [idt + 8 * 8 + 4], 8500h
        mov     eax, [cr3_value]
        mov     [tss_main + 1Ch], eax
        mov     [tss_df + 1Ch], eax
        mov     dword [tss_df + 20h], df_entry
        mov     dword [tss_df + 24h], 2
        mov     dword [tss_df + 38h], DF_STACK_TOP
        mov     word [tss_df + 48h], SEL_LDATA
        mov     word [tss_df + 4Ch], SEL_LCODE
        mov     word [tss_df + 50h], SEL_LDATA
        mov     word [tss_df + 54h], SEL_LDATA
        mov     [vcpi_sw], eax
        mov     eax, [stub_lin]
        add     eax, gdtr
        mov     [vcpi_sw + 4], eax
        add     eax, idtr - gdtr
        mov     [vcpi_sw + 8], eax
        mov     word [vcpi_sw + 12], 0
        mov     word [vcpi_sw + 14], SEL_TSS
        mov     word [vcpi_sw + 20], SEL_LCODE
        mov     eax, [stub_lin]
        add     eax, vcpi_sw
        mov     [vcpi_sw_lin], eax
.conts: mov     word [rm_jmp], rm_call
        mov     ax, [stub_seg]
        mov     [rm_jmp + 2], ax
        mov     dword [pm_jmp], pm_start
        mov     word [pm_jmp_sel], SEL_LCODE
        mov     ax, 3523h
        int     21h
        mov     [old23], bx
        mov     [old23 + 2], es
        push    ds
        pop     es
        mov     ax, 2523h
        mov     dx, rm_int23
        int     21h
        mov     byte [hooked23], 1
        jmp     rm_to_pm

; The IDT, whole in the image: a start-up in DOSBox pays for every instruction.
%macro  GATE 1
        dw      %1, SEL_LCODE, 8E00h, 0
%endmacro
        align   8
idt:
%assign n 0
%rep 32
        GATE    exc_stubs + n * 4
%assign n n + 1
%endrep
        times   21h * 8 - ($ - idt) db 0
        GATE    pm_int21
        times   31h * 8 - ($ - idt) db 0
        GATE    pm_int31
idtr    dw      IDT_ENTRIES * 8 - 1
        dd      0

; rm_to_pm: from real or V86 mode to pm_jmp, interrupts off. DS is the stub's.
rm_to_pm:
        cli
        cmp     byte [mode], MODE_VCPI
        je      .vcpi
        o32 lgdt [gdtr]                         ; reloaded: a BIOS block move
        o32 lidt [idtr]                         ; may have set its own
        mov     eax, cr0
        or      al, 1
        mov     cr0, eax
        jmp     dword far [pm_jmp]
.vcpi:  and     byte [gdt + SEL_TSS + 5], ~2    ; the server loads TR: not busy
        mov     eax, [pm_jmp]
        mov     [vcpi_sw + 16], eax
        mov     esi, [vcpi_sw_lin]
        mov     ax, 0DE0Ch
        int     67h
        ; Back here only where the server refused: the pages mapped so far stay
        ; with it, since only protected mode sees their tables.
        mov     ax, cs
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        mov     sp, RM_STACK_TOP
        sti
        mov     si, msg_vcpi_sw
        jmp     fatal_str

; rm_call: a real-mode interrupt for int 31h AX=0300h, with rmregs and rm_vec.
rm_call:
        mov     ax, cs
        mov     ds, ax
        mov     ss, ax
        mov     sp, RM_STACK_TOP
        mov     ax, [rmregs + RC_SS]
        mov     bx, [rmregs + RC_SP]
        mov     cx, ax
        or      cx, bx
        jz      .own
        mov     ss, ax
        mov     sp, bx
.own:   sti                                     ; IRQs held in protected mode
        xor     ax, ax
        mov     es, ax
        movzx   bx, byte [rm_vec]
        shl     bx, 2
        mov     eax, [es:bx]
        mov     [rm_target], eax
        push    word [rmregs + RC_FLAGS]        ; the frame the handler returns by
        mov     edi, [rmregs + RC_EDI]
        mov     esi, [rmregs + RC_ESI]
        mov     ebp, [rmregs + RC_EBP]
        mov     ebx, [rmregs + RC_EBX]
        mov     edx, [rmregs + RC_EDX]
        mov     ecx, [rmregs + RC_ECX]
        mov     eax, [rmregs + RC_EAX]
        mov     es, [rmregs + RC_ES]
        mov     fs, [rmregs + RC_FS]
        mov     gs, [rmregs + RC_GS]
        mov     ds, [rmregs + RC_DS]
        cli
        call    far [cs:rm_target]
        pushf
        cli
        mov     [cs:rmregs + RC_EDI], edi
        mov     [cs:rmregs + RC_ESI], esi
        mov     [cs:rmregs + RC_EBP], ebp
        mov     [cs:rmregs + RC_EBX], ebx
        mov     [cs:rmregs + RC_EDX], edx
        mov     [cs:rmregs + RC_ECX], ecx
        mov     [cs:rmregs + RC_EAX], eax
        mov     [cs:rmregs + RC_ES], es
        mov     [cs:rmregs + RC_DS], ds
        mov     [cs:rmregs + RC_FS], fs
        mov     [cs:rmregs + RC_GS], gs
        pop     word [cs:rmregs + RC_FLAGS]
        mov     ax, cs
        mov     ds, ax
        mov     ss, ax
        mov     sp, RM_STACK_TOP
        jmp     rm_to_pm

; rm_int23: Ctrl-C during a DOS call ends the program from protected mode, where
; every end is cleaned up.
rm_int23:
        cli
        mov     ax, cs
        mov     ds, ax
        mov     ss, ax
        mov     sp, RM_STACK_TOP
        mov     dword [pm_jmp], pm_ctrlc
        jmp     rm_to_pm

; rm_final: back for good; writes the fatal line that protected mode left in
; msgbuf (line_len bytes), cleans up and ends with exit_code. The line is written
; here, not through a switch of its own, so that a fault in the switch is reported;
; before the clean-up, so that a critical error fails the write (a Ctrl-C in it
; comes back here through pm_ctrlc, the line then done).
rm_final:
        mov     ax, cs
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        mov     sp, RM_STACK_TOP
        sti
        mov     cx, [line_len]
        jcxz    .clean
        mov     word [line_len], 0
        mov     ah, 40h
        mov     bx, 2
        mov     dx, msgbuf
        int     21h
.clean: call    rm_cleanup
        mov     al, [exit_code]
        mov     ah, 4Ch
        int     21h

; The 16-bit half of the way back to real mode (way 2, and the last resort of
; way 3): real-mode limits in the segment registers, PE and PG off, then rm_jmp.
; Under VCPI the first megabyte is mapped one to one, so this code is where it was.
pm_to_rm16:
        mov     ax, SEL_RDATA16
        mov     ds, ax
        mov     es, ax
        mov     fs, ax
        mov     gs, ax
        mov     ss, ax
        o32 lidt [rm_idtr]
        mov     eax, cr0
        and     eax, 7FFFFFFEh
        mov     cr0, eax
        jmp     far [rm_jmp]

        bits    32

; pm_to_rm: to rm_jmp in real or V86 mode. DS is SEL_LDATA, SS:ESP a stack of the
; stub's, below 1 MiB (the server takes the V86 frame from it), interrupts off.
pm_to_rm:
        cmp     byte [mode], MODE_VCPI
        je      .vcpi
        jmp     SEL_RCODE16:pm_to_rm16
.vcpi:  movzx   eax, word [stub_seg]
        push    eax                             ; GS
        push    eax                             ; FS
        push    eax                             ; DS
        push    eax                             ; ES
        push    eax                             ; SS
        push    dword RM_STACK_TOP              ; ESP
        push    dword 2                         ; EFLAGS
        push    eax                             ; CS
        movzx   eax, word [rm_jmp]
        push    eax                             ; EIP
        mov     ax, SEL_VCPI + 8                ; the server's flat data selector
        mov     ds, ax
        mov     ax, 0DE0Ch
        call    far [cs:vcpi_entry]

; pm_drop: the last way out, where the switch back itself faults: protected mode
; (and paging) left by the stub's own code, to rm_final.
pm_drop:
        mov     word [rm_jmp], rm_final
        mov     ax, [stub_seg]
        mov     [rm_jmp + 2], ax
        jmp     SEL_RCODE16:pm_to_rm16

; vcpi_call: the server's protected-mode entry with AX and the other registers as
; the function wants them, and DS its flat selector, the second descriptor of
; AX=DE01h; DS is the stub's again after.
vcpi_call:
        push    ds
        push    dword SEL_VCPI + 8
        pop     ds
        call    far [cs:vcpi_entry]
        pop     ds
        ret

; int 31h: AX=0300h only.
pm_int31:
        cmp     ax, 0300h
        jne     .unsupported
        pushad
        push    ds
        push    es
        push    fs
        push    gs
        mov     ax, SEL_LDATA
        mov     ds, ax
        cmp     word [esp + 52], SEL_PCODE      ; the program's calls, not the loader's
        jne     .vec
        mov     eax, [esp + 48]
        mov     [last_eip], eax
        mov     byte [last_known], 1
.vec:   mov     [rm_vec], bl
        mov     esi, edi                        ; the caller's structure, ES:EDI
        mov     ax, [esp + 8]
        mov     ds, ax
        mov     ax, SEL_LDATA
        mov     es, ax
        mov     edi, rmregs
        mov     ecx, RC_SIZE / 4
        rep     movsd
        movsw
        mov     ds, ax
        mov     [saved_esp], esp
        mov     [saved_ss], ss
        mov     ss, ax
        mov     esp, RM_STACK_TOP
        jmp     pm_to_rm
.unsupported:
        mov     ax, 8001h
        or      byte [esp + 8], 1
        iretd

; pm_back: the real-mode call done; its registers to the caller's structure.
pm_back:
        mov     ax, SEL_LDATA
        mov     ds, ax
        clts
        lss     esp, [saved_esp]
        mov     es, [esp + 8]
        mov     edi, [esp + 16]
        mov     esi, rmregs
        mov     ecx, RC_SIZE / 4
        rep     movsd
        movsw
        pop     gs
        pop     fs
        pop     es
        pop     ds
        popad
        and     byte [esp + 8], 0FEh            ; CF clear: the call was made
        iretd

; int 21h: AH=4Ch only.
pm_int21:
        cmp     ah, 4Ch
        jne     .unsupported
        mov     bx, SEL_LDATA
        mov     ds, bx
        jmp     pm_exit
.unsupported:
        mov     ax, 1
        or      byte [esp + 8], 1
        iretd

pm_ctrlc:
        mov     ax, SEL_LDATA
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        mov     esp, LOADER_STACK_TOP
        xor     eax, eax
        mov     fs, ax
        mov     gs, ax
        mov     al, 255
        jmp     pm_exit

; The end of ways 2 and 3, with AL the exit code: the VCPI pages back, then the
; final switch to rm_final.
raw_exit:
        cli
        mov     bx, SEL_LDATA
        mov     ss, bx
        mov     esp, LOADER_STACK_TOP
        cmp     byte [vcpi_pages], 0
        je      .switch
        call    vcpi_free
.switch:
        mov     word [rm_jmp], rm_final
        jmp     pm_to_rm

; vcpi_map: maps the program's pages at VCPI_BASE, each page table taken before
; the pages it maps; mapped counts the pages that vcpi_free must give back.
vcpi_map:
        mov     ax, SEL_ZERO
        mov     fs, ax
        mov     es, ax
        xor     esi, esi
.page:  cmp     esi, [pages]
        jae     .done
        test    esi, 3FFh
        jnz     .entry
        call    next_page
        jc      .short
        or      al, 3
        mov     ebx, esi
        shr     ebx, 10
        mov     [fs:PD_WINDOW + 4 + ebx * 4], eax
        mov     eax, cr3
        mov     cr3, eax
        shl     ebx, 12
        lea     edi, [PT_WINDOW + 1000h + ebx]
        mov     ecx, 1024
        xor     eax, eax
        rep     stosd
.entry: call    next_page
        jc      .short
        or      al, 3
        mov     [fs:PT_WINDOW + 1000h + esi * 4], eax
        inc     esi
        mov     [mapped], esi
        jmp     .page
.done:  mov     eax, cr3
        mov     cr3, eax
        mov     ax, SEL_LDATA
        mov     es, ax
        ret
.short: mov     ax, SEL_LDATA
        mov     es, ax
        mov     esi, msg_pages
        jmp     pm_fatal

; next_page: EAX the physical address of the next page, CF where there is none.
next_page:
        cmp     byte [vcpi_pages], 0
        jne     .server
        mov     eax, [next_phys]
        add     dword [next_phys], 4096
        clc
        ret
.server:
        mov     ax, 0DE04h
        call    vcpi_call
        test    ah, ah
        jnz     .none
        mov     eax, edx
        and     eax, 0FFFFF000h
        clc
        ret
.none:  stc
        ret

; vcpi_free: the server's pages back: the program's, then their tables. Each is
; struck off before it is given back, so that an end that runs again after a
; fault in here never gives a page back twice.
vcpi_free:
        mov     ax, SEL_ZERO
        mov     fs, ax
.page:  mov     esi, [mapped]
        test    esi, esi
        jz      .tables
        dec     esi
        mov     [mapped], esi
        mov     edx, [fs:PT_WINDOW + 1000h + esi * 4]
        and     edx, 0FFFFF000h
        mov     ax, 0DE05h
        call    vcpi_call
        jmp     .page
.tables:
        xor     ebx, ebx
.table: mov     edx, [fs:PD_WINDOW + 4 + ebx * 4]
        test    dl, 1
        jz      .done
        mov     dword [fs:PD_WINDOW + 4 + ebx * 4], 0
        and     edx, 0FFFFF000h
        mov     ax, 0DE05h
        call    vcpi_call
        inc     ebx
        cmp     ebx, 1022
        jb      .table
.done:  mov     eax, cr3
        mov     cr3, eax
        ret

; A double fault under VCPI, as a task: the state of the faulting one is in tss_main.
df_entry:
        pushfd
        and     dword [esp], ~(1 << 14)         ; NT: no task return by IRET
        popfd
        mov     byte [exc_num], 8
        inc     byte [fault_depth]
        mov     eax, [tss_main + 20h]
        mov     [exc_eip], eax
        mov     ax, [tss_main + 4Ch]
        mov     [exc_cs], ax
        mov     esp, LOADER_STACK_TOP
        jmp     pm_fault

; The 32-bit side common to the three ways: loading the payload through int 31h
; AX=0300h (the host's or ours), starting it, the exceptions, the end.

        bits    32

; pm_start: every way's first code in protected mode; CS is the stub's 32-bit code.
pm_start:
        mov     ax, [cs:sel_ldata]
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        mov     esp, LOADER_STACK_TOP
        xor     eax, eax                        ; FS and GS hold what real mode left
        mov     fs, ax
        mov     gs, ax
        cld
        cmp     byte [mode], MODE_DPMI
        je      .load
        clts                                    ; a VCPI switch may leave TS set
        mov     dword [pm_jmp], pm_back         ; from now on, calls come back there
        cmp     byte [mode], MODE_VCPI
        jne     .load
        call    vcpi_map
.load:  xor     ebp, ebp                        ; bytes copied
.chunk: mov     ecx, [phdr + PH_IMAGEEND]
        sub     ecx, ebp
        jz      .loaded
        cmp     ecx, XFER_SIZE
        jbe     .read
        mov     ecx, XFER_SIZE
.read:  mov     [lregs + RC_ECX], ecx
        mov     dword [lregs + RC_EAX], 3F00h
        movzx   eax, word [handle]
        mov     [lregs + RC_EBX], eax
        mov     dword [lregs + RC_EDX], 0
        mov     ax, [xfer_seg]
        mov     [lregs + RC_DS], ax
        push    ecx
        call    pm_dos
        pop     ecx
        jc      .unreadable
        cmp     [lregs + RC_EAX], cx
        jne     .unreadable
        movzx   esi, word [xfer_seg]
        shl     esi, 4
        mov     edi, [block_lin]
        add     edi, ebp
        add     ebp, ecx
        mov     ax, [sel_zero]
        push    ds
        mov     ds, ax
        mov     es, ax
        mov     edx, ecx
        shr     ecx, 2
        rep     movsd
        mov     ecx, edx
        and     ecx, 3
        rep     movsb
        pop     ds
        mov     ax, ds
        mov     es, ax
        jmp     .chunk
.unreadable:
        mov     edi, msgbuf
        mov     esi, msg_read
        call    put_str32
        mov     esi, path_buf
        call    put_str32
        mov     al, '.'
        stosb
        jmp     pm_fatal_line
.loaded:
        mov     dword [lregs + RC_EAX], 3E00h
        call    pm_dos
        mov     byte [file_open], 0
        ; The loader's fields of the header, then the bss.
        mov     ax, [sel_zero]
        mov     es, ax
        mov     edi, [block_lin]
        mov     eax, [mem_size]
        mov     [es:edi + PH_MEMSIZE], eax
        mov     eax, edi
        neg     eax
        mov     [es:edi + PH_CONVBASE], eax
        mov     ax, [psp_seg]
        mov     [es:edi + PH_PSP], ax
        mov     ax, [xfer_seg]
        mov     [es:edi + PH_XFERSEG], ax
        mov     dword [es:edi + PH_XFERSIZE], XFER_SIZE
        movzx   eax, byte [mode]
        mov     [es:edi + PH_MODE], eax
        mov     [es:edi + PH_BLOCKLIN], edi
        mov     eax, [phdr + PH_IMAGEEND]
        mov     ecx, [phdr + PH_BSSEND]
        sub     ecx, eax
        add     edi, eax
        xor     eax, eax
        mov     edx, ecx
        shr     ecx, 2
        rep     stosd
        mov     ecx, edx
        and     ecx, 3
        rep     stosb
        ; The program: its segments, its stack at the top, its entry.
        movzx   ebx, word [sel_pcode]
        mov     ecx, [phdr + PH_ENTRY]
        mov     edx, [mem_size]
        mov     ax, [sel_pdata]
        mov     ds, ax
        mov     es, ax
        mov     fs, ax
        mov     gs, ax
        mov     ss, ax
        mov     esp, edx
        push    ebx
        push    ecx
        retf

; pm_dos: int 21h with the registers in lregs, through int 31h AX=0300h on the
; host's or the stub's stack; CF is DOS's carry (or the call's failure).
pm_dos:
        mov     word [lregs + RC_FLAGS], 0
        mov     dword [lregs + RC_SP], 0        ; SP and SS
        push    es
        mov     ax, ds
        mov     es, ax
        mov     edi, lregs
        mov     ebx, 21h
        xor     ecx, ecx
        mov     ax, 0300h
        int     31h
        pop     es
        jc      .failed
        bt      word [lregs + RC_FLAGS], 0
        ret
.failed:
        stc
        ret

; pm_fatal: the line ESI, then the end with 255. pm_fatal_line: msgbuf up to EDI.
; Ways 2 and 3 leave the line to rm_final, after the switch back.
pm_fatal:
        mov     ax, [cs:sel_ldata]
        mov     ds, ax
        mov     es, ax
        mov     edi, msgbuf
        call    put_str32
pm_fatal_line:
        mov     ax, 0A0Dh
        stosw
        mov     ecx, edi
        sub     ecx, msgbuf
        mov     al, 255
        cmp     byte [mode], MODE_DPMI
        je      .dpmi
        mov     [line_len], cx
        jmp     pm_exit
.dpmi:  mov     [lregs + RC_ECX], ecx
        mov     dword [lregs + RC_EAX], 4000h
        mov     dword [lregs + RC_EBX], 2
        mov     dword [lregs + RC_EDX], msgbuf
        mov     ax, [stub_seg]
        mov     [lregs + RC_DS], ax
        call    pm_dos
        mov     al, 255
; pm_exit: the end, with AL the exit code; DS is the stub's data.
pm_exit:
        mov     [exit_code], al
        cmp     byte [mode], MODE_DPMI
        jne     raw_exit
        jmp     dpmi_end

; Ctrl-C under DPMI, reflected by the host: the end, on the stub's stack.
dpmi_int23:
        mov     ax, [cs:sel_ldata]
        mov     ds, ax
        mov     ss, ax
        mov     esp, LOADER_STACK_TOP
        mov     al, 255
        jmp     pm_exit

; The exceptions 0-1Fh: each pushes its number.
        align   4
exc_stubs:
%assign n 0
%rep 32
        push    byte n
        jmp     short exc_common
%assign n n + 1
%endrep
exc_common:
        mov     ax, [cs:sel_ldata]
        mov     ds, ax
        pop     ecx
        mov     [exc_num], cl
        inc     byte [fault_depth]
        cmp     byte [mode], MODE_DPMI
        je      .dpmi
        mov     edx, ERRCODE_MASK
        bt      edx, ecx
        jnc     .frame
        add     esp, 4
.frame: pop     eax
        mov     [exc_eip], eax
        pop     eax
        mov     [exc_cs], ax
        mov     ax, ds
        mov     ss, ax
        mov     esp, LOADER_STACK_TOP
        jmp     pm_fault
.dpmi:  ; The host's frame: its return, the error code, EIP, CS, EFLAGS, ESP, SS.
        ; The host resumes at pm_report (or a plain end), out of its handler, on
        ; the stub's stack.
        mov     eax, [esp + 12]
        mov     [exc_eip], eax
        mov     eax, [esp + 16]
        mov     [exc_cs], ax
        call    dpmi_fault_target
        mov     [esp + 12], eax
        movzx   eax, word [sel_lcode]
        mov     [esp + 16], eax
        and     dword [esp + 20], ~((1 << 8) | (1 << 14))
        mov     dword [esp + 24], LOADER_STACK_TOP
        movzx   eax, word [sel_ldata]
        mov     [esp + 28], eax
        retf

; pm_fault (ways 2 and 3; DS the stub's, the loader's stack): the first fault is
; reported; one while it is reported or while the program ends goes to the plain
; end, which writes the line already made; one in that end leaves protected mode
; by the stub's own code. A fault after that can only stop the machine.
pm_fault:
        cld
        cmp     byte [fault_depth], 1
        je      pm_report
        xor     eax, eax
        mov     es, ax
        mov     fs, ax
        mov     gs, ax
        cmp     byte [fault_depth], 2
        ja      .drop
        mov     al, 255
        jmp     pm_exit
.drop:  mov     byte [exit_code], 255
        cmp     byte [fault_depth], 3
        je      pm_drop
.stop:  hlt
        jmp     .stop

; pm_report: "Exception NNh at OOOOOOOO; the program stops." with the offset in
; the program's code; for a fault elsewhere (the stub, the VCPI server) "in the
; start-up (SSSS:OOOOOOOO)", and "from OOOOOOOO", the program's last int 31h.
pm_report:
        mov     ax, [cs:sel_ldata]
        mov     ds, ax
        mov     es, ax
        xor     eax, eax
        mov     fs, ax
        mov     gs, ax
        cld
        mov     eax, [exc_eip]
        mov     dx, [exc_cs]
        cmp     dx, [sel_pcode]
        jne     .startup
.program:
        ; The program's own end, where its header names one (PH_FAILHOOK): once, and
        ; only for a fault in its own code, not for a double fault (one in the stub's
        ; may have left a switch half done). It starts on a fresh stack at the top of
        ; the program's memory with EAX the number, EDX the offset, and ends the
        ; program itself; a fault in it gets the line below.
        cmp     byte [fail_hooked], 0
        jne     .line
        cmp     byte [exc_num], 8
        je      .line
        push    es
        mov     bx, [sel_zero]
        mov     es, bx
        mov     edi, [block_lin]
        mov     ebx, [es:edi + PH_FAILHOOK]
        pop     es
        test    ebx, ebx
        jz      .line
        mov     byte [fail_hooked], 1
        mov     byte [fault_depth], 0           ; the program's end is its own run
        mov     edx, eax
        movzx   eax, byte [exc_num]
        mov     ecx, [mem_size]
        movzx   esi, word [sel_pcode]
        mov     di, [sel_pdata]
        mov     ds, di
        mov     es, di
        mov     fs, di
        mov     gs, di
        mov     ss, di
        mov     esp, ecx
        push    esi
        push    ebx
        retf
.line:
        push    eax
        call    exc_number
        mov     esi, msg_exc_at
        call    put_str32
        pop     eax
        mov     ecx, 8
        call    put_hex32
        jmp     .stop
.startup:
        call    exc_number
        mov     esi, msg_exc_in
        call    put_str32
        movzx   eax, word [exc_cs]
        mov     ecx, 4
        call    put_hex32
        mov     al, ':'
        stosb
        mov     eax, [exc_eip]
        mov     ecx, 8
        call    put_hex32
        mov     al, ')'
        stosb
        cmp     byte [last_known], 0
        je      .stop
        mov     esi, msg_exc_from
        call    put_str32
        mov     eax, [last_eip]
        mov     ecx, 8
        call    put_hex32
.stop:  mov     esi, msg_exc_stop
        call    put_str32
        jmp     pm_fatal_line

; exc_number: "Exception NNh" at msgbuf, EDI after it.
exc_number:
        mov     edi, msgbuf
        mov     esi, msg_exc
        call    put_str32
        movzx   eax, byte [exc_num]
        mov     ecx, 2
        call    put_hex32
        mov     al, 'h'
        stosb
        ret

; put_str32: the string DS:ESI to ES:EDI. put_hex32: the low ECX digits of EAX.
put_str32:
        lodsb
        test    al, al
        jz      .end
        stosb
        jmp     put_str32
.end:   ret

put_hex32:
        mov     edx, eax
        mov     ebx, ecx
        shl     ecx, 2
        ror     edx, cl
        mov     ecx, ebx
.digit: rol     edx, 4
        mov     al, dl
        and     al, 0Fh
        add     al, '0'
        cmp     al, '9'
        jbe     .put
        add     al, 7
.put:   stosb
        loop    .digit
        ret

msg_exc         db 'Exception ', 0
msg_exc_at      db ' at ', 0
msg_exc_in      db ' in the start-up (', 0
msg_exc_from    db ' from ', 0
msg_exc_stop    db '; the program stops.', 0
msg_pages       db 'Not enough memory: the VCPI server gave fewer pages than it had free.', 0

; The DOS start-up of the 32-bit programs: an MZ stub that loads the flat payload
; appended to its own file and runs it in protected mode with flat segments.
;   nasm -f bin -I platform/dos/startup/ -o stub.exe platform/dos/startup/stub.asm
;   cat stub.exe payload.bin > PROGRAM.EXE
; Ways, tried in this order: a DPMI host (way_dpmi.asm); a VCPI server, from V86
; mode (way 3); the CPU in real mode, its own switch with XMS memory (way 2;
; way_raw.asm for both).
; The 32-bit side shared by all three is in pm.asm.

        cpu     386
        bits    16

%include "layout.inc"

section header start=0 vstart=0
        db      'MZ'
        dw      (IMAGE_SIZE + 32) % 512         ; bytes in the last page
        dw      (IMAGE_SIZE + 32 + 511) / 512   ; pages: the payload starts after them
        dw      0                               ; relocations
        dw      2                               ; header paragraphs
        dw      BSS_PARAS                       ; minimum and maximum: DOS keeps
        dw      BSS_PARAS                       ; the rest free for blocks of ours
        dw      0                               ; SS, relative
        dw      RM_STACK_TOP                    ; SP
        dw      0                               ; checksum
        dw      start                           ; IP
        dw      0                               ; CS, relative
        dw      28                              ; relocation table
        dw      0                               ; overlay
        times   32 - ($ - $$) db 0

section image follows=header vstart=0
image_start:

start:
        mov     ax, cs
        mov     es, ax
        mov     di, bss_start                   ; DOS does not clear the bss
        mov     cx, (bss_clear_end - bss_start) / 2
        xor     ax, ax
        cld
        rep     stosw
        mov     [es:psp_seg], ds
        mov     ax, cs
        mov     ds, ax
        mov     [stub_seg], ax

        ; 386 or later: FLAGS bits 12-15 stick at 1 on an 8086, at 0 on a 286.
        pushf
        pop     ax
        and     ax, 0FFFh
        push    ax
        popf
        pushf
        pop     ax
        and     ax, 0F000h
        cmp     ax, 0F000h
        je      .no386
        mov     ax, 7000h
        push    ax
        popf
        pushf
        pop     ax
        test    ax, 7000h
        jnz     .is386
.no386: mov     si, msg_386
        jmp     fatal_str
.is386:
        ; The programs' code uses the x87 (hash tables, number formatting). Without a
        ; coprocessor, FNSTSW stores nothing, and an x87 instruction could hang a 386.
        fninit
        mov     word [fpu_word], 5A5Ah
        fnstsw  [fpu_word]
        cmp     byte [fpu_word], 0
        je      .has_fpu
        mov     si, msg_fpu
        jmp     fatal_str
.has_fpu:
        movzx   eax, word [stub_seg]
        shl     eax, 4
        mov     [stub_lin], eax
        mov     ax, [stub_seg]
        add     ax, (xfer_buf - image_start) / 16
        mov     [xfer_seg], ax

        mov     ah, 30h
        int     21h
        cmp     al, 3
        jae     .dos3
        mov     si, msg_dos
        jmp     fatal_str
.dos3:
        ; A critical error fails the call (AL=3) rather than asking the console.
        mov     ax, 3524h
        int     21h
        mov     [old24], bx
        mov     [old24 + 2], es
        mov     ax, 2524h
        mov     dx, rm_int24
        int     21h
        mov     byte [hooked24], 1
        push    ds
        pop     es

        call    open_payload

        ; need = bssEnd + stackSize + minHeap, in whole pages; cap = maxMemory.
        mov     eax, [phdr + PH_BSSEND]
        add     eax, [phdr + PH_STACK]
        jc      .huge
        add     eax, [phdr + PH_MINHEAP]
        jc      .huge
        add     eax, 0FFFh
        jnc     .sized
.huge:  mov     eax, 0FFFFF000h
.sized: and     eax, 0FFFFF000h
        mov     [need], eax
        mov     ebx, [phdr + PH_MAXMEM]
        and     ebx, 0FFFFF000h
        jnz     .capped
        mov     ebx, 0FFFFF000h
.capped:
        cmp     ebx, eax
        jae     .cap_ok
        mov     ebx, eax
.cap_ok:
        mov     [cap], ebx

        ; The way: DPMI with 32-bit clients, else VCPI, else real mode. A VCPI
        ; server exists only where the CPU runs DOS in V86 mode, so asking for one
        ; first changes nothing in real mode.
        mov     ax, 1687h
        int     2Fh
        test    ax, ax
        jnz     .no_dpmi
        test    bl, 1
        jnz     way_dpmi
.no_dpmi:
        call    vcpi_find
        jnc     way_vcpi
        smsw    ax
        test    al, 1
        jz      way_real
        mov     si, msg_noway
        jmp     fatal_str

; open_payload: finds this program's file after the environment strings, opens it,
; skips the MZ image and reads the payload's header into phdr; the file is left at
; the payload's first byte.
open_payload:
        mov     es, [psp_seg]
        mov     ax, [es:2Ch]
        test    ax, ax
        jz      .unknown
        mov     es, ax
        xor     di, di
        xor     al, al
        mov     cx, 8000h
.var:   cmp     [es:di], al
        je      .vars_end
        repne   scasb
        jmp     .var
.vars_end:
        inc     di                              ; past the list's end
        cmp     word [es:di], 1                 ; count of strings that follow
        jb      .unknown
        add     di, 2
        mov     si, di
        mov     di, path_buf
        mov     cx, PATH_MAX - 1
.copy:  mov     al, [es:si]
        mov     [di], al
        inc     si
        inc     di
        test    al, al
        loopnz  .copy
        mov     byte [di], 0
        push    ds
        pop     es
        mov     ax, 3D00h
        mov     dx, path_buf
        int     21h
        jc      .unreadable
        mov     [handle], ax
        mov     bx, ax
        mov     byte [file_open], 1
        mov     ah, 3Fh
        mov     cx, 6
        mov     dx, msgbuf
        int     21h
        jc      .unreadable
        cmp     ax, 6
        jne     .unreadable
        ; The MZ image ends at pages * 512, less (512 - last page's bytes).
        movzx   edx, word [msgbuf + 4]
        shl     edx, 9
        movzx   eax, word [msgbuf + 2]
        test    ax, ax
        jz      .whole
        sub     edx, 512
        add     edx, eax
.whole: mov     [payload_off], edx
        call    seek_payload
        jc      .unreadable
        mov     ah, 3Fh
        mov     bx, [handle]
        mov     cx, PH_SIZE
        mov     dx, phdr
        int     21h
        jc      .unreadable
        cmp     ax, PH_SIZE
        jne     .damaged
        cmp     dword [phdr + PH_MAGIC], 'VX32'
        jne     .damaged
        mov     eax, [phdr + PH_IMAGEEND]
        cmp     eax, PH_SIZE
        jb      .damaged
        cmp     eax, [phdr + PH_BSSEND]
        ja      .damaged
        cmp     [phdr + PH_ENTRY], eax
        jae     .damaged
        call    seek_payload
        jc      .unreadable
        ret
.unknown:
        push    ds
        pop     es
        mov     si, msg_nopath
        jmp     fatal_str
.unreadable:
        mov     si, msg_read
        jmp     fatal_path
.damaged:
        mov     si, msg_damaged
        jmp     fatal_path

seek_payload:
        mov     ax, 4200h
        mov     bx, [handle]
        mov     dx, [payload_off]
        mov     cx, [payload_off + 2]
        int     21h
        ret

; Fatal ends before the payload runs: one line on standard error, ERRORLEVEL 255.
; fatal_str: the line SI. fatal_path: the text SI, the file's name, a full stop.
; fatal_mem: "Not enough memory: EAX KiB needed, EDX KiB free."
fatal_str:
        mov     di, msgbuf
        call    put_str
        jmp     fatal_line
fatal_path:
        push    si
        mov     di, msgbuf
        call    put_str
        mov     si, path_buf
        call    put_str
        mov     al, '.'
        stosb
        pop     si
        jmp     fatal_line
fatal_mem:
        push    edx
        push    eax
        mov     di, msgbuf
        call    put_str
        pop     eax
        call    put_dec
        mov     si, msg_mem_needed
        call    put_str
        pop     eax
        call    put_dec
        mov     si, msg_mem_free
        call    put_str
fatal_line:
        call    print_line
        cmp     byte [mode], MODE_DPMI
        je      .exit                           ; the host and DOS restore the rest
        call    rm_cleanup
.exit:  mov     ax, 4CFFh
        int     21h

; put_str: copies the string SI to ES:DI. put_dec: EAX in decimal to ES:DI.
put_str:
        lodsb
        test    al, al
        jz      .end
        stosb
        jmp     put_str
.end:   ret

put_dec:
        mov     ebx, 10
        xor     cx, cx
.digit: xor     edx, edx
        div     ebx
        push    dx
        inc     cx
        test    eax, eax
        jnz     .digit
.out:   pop     ax
        add     al, '0'
        stosb
        loop    .out
        ret

; print_line: msgbuf up to DI, with CR LF, to standard error; in DPMI's protected
; mode through the host's real-mode call.
print_line:
        mov     ax, 0A0Dh
        stosw
        mov     cx, di
        sub     cx, msgbuf
        cmp     byte [mode], MODE_DPMI
        je      .dpmi
        mov     ah, 40h
        mov     bx, 2
        mov     dx, msgbuf
        int     21h
        ret
.dpmi:  movzx   ecx, cx
        mov     [lregs + RC_ECX], ecx
        mov     dword [lregs + RC_EAX], 4000h
        mov     dword [lregs + RC_EBX], 2
        mov     dword [lregs + RC_EDX], msgbuf
        mov     ax, [stub_seg]
        mov     [lregs + RC_DS], ax
        mov     dword [lregs + RC_SP], 0        ; SP and SS: the host's stack
        mov     word [lregs + RC_FLAGS], 0
        push    ds
        pop     es
        mov     edi, lregs
        mov     bx, 21h
        xor     cx, cx
        mov     ax, 0300h
        int     31h
        ret

; Critical errors fail the call that met them.
rm_int24:
        mov     al, 3
        iret

; rm_cleanup: undoes, in real or V86 mode, what is marked as done: the hooked
; vectors, the XMS block, the A20 line; closes the file.
rm_cleanup:
        cmp     byte [hooked23], 0
        je      .v24
        mov     byte [hooked23], 0
        push    ds
        mov     ax, 2523h
        lds     dx, [old23]
        int     21h
        pop     ds
.v24:   cmp     byte [hooked24], 0
        je      .xms
        mov     byte [hooked24], 0
        push    ds
        mov     ax, 2524h
        lds     dx, [old24]
        int     21h
        pop     ds
.xms:   cmp     byte [xms_locked], 0
        je      .free
        mov     byte [xms_locked], 0
        mov     ah, 0Dh
        mov     dx, [xms_handle]
        call    far [xms_entry]
.free:  cmp     word [xms_handle], 0
        je      .a20
        mov     ah, 0Ah
        mov     dx, [xms_handle]
        call    far [xms_entry]
        mov     word [xms_handle], 0
.a20:   cmp     byte [a20_on], 0
        je      .file
        mov     byte [a20_on], 0
        mov     ah, 06h
        call    far [xms_entry]
.file:  cmp     byte [file_open], 0
        je      .done
        mov     byte [file_open], 0
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
.done:  ret

; Messages. Each is one line of its own.
msg_386         db 'This program needs an 80386 or later.', 0
msg_fpu         db 'This program needs a math coprocessor: an 80387, or a 486DX or later.', 0
fpu_word        dw 0
msg_dos         db 'This program needs DOS 3 or later.', 0
msg_nopath      db 'Cannot read the program', 39, 's file: DOS gives no path for it.', 0
msg_read        db 'Cannot read ', 0
msg_damaged     db 'No 32-bit program follows the start-up code in ', 0
msg_mem         db 'Not enough memory: ', 0
msg_conv        db 'Not enough conventional memory: ', 0
msg_mem_needed  db ' KiB needed, ', 0
msg_mem_free    db ' KiB free.', 0
msg_noxms       db 'No XMS driver: load HIMEM.SYS (DEVICE=HIMEM.SYS in CONFIG.SYS).', 0
msg_a20         db 'The XMS driver did not enable the A20 line.', 0
msg_noway       db 'V86 mode without DPMI or VCPI: load a DPMI host (HDPMI32) or EMM386 with VCPI.', 0
msg_dpmi        db 'The DPMI host did not switch this program to protected mode.', 0
msg_vcpi        db 'The VCPI server refused a call of the start-up (AX=DE01h or DE06h).', 0
msg_vcpi_sw     db 'The VCPI server did not switch this program to protected mode.', 0

%include "way_dpmi.asm"
%include "way_raw.asm"
%include "pm.asm"

        align   16
image_end:

%include "bss.inc"

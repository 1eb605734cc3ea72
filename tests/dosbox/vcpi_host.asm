; VCPIHOST.COM: a resident VCPI 1.0 server for the DOSBox tests, written from the
; published interface. DOSBox runs DOS in real mode, so where a V86 monitor would
; be in protected mode already, this one switches from real mode to its client's
; protected mode and back; every entry condition that the interface names is
; checked as it stands, and a breach is recorded and served where it can be.
;
;   VCPIHOST [/POOL=KIB]   stays resident: int 67h AX=DE00h, DE01h, DE03h, DE04h,
;                          DE05h, DE06h and DE0Ch; every other int 67h call goes to
;                          the handler before it (DOSBox's EMS). Its pages come
;                          from an XMS block of KIB (256), or, without XMS, from
;                          all extended memory past the HMA, which it then owns
;                          (int 15h AH=88h says 0). A20 is on, as under a monitor.
;   VCPIHOST /CHECK        one line for the run since the last check: "ok: ..."
;                          with what was served, or "FAIL: ..." with the first
;                          breach, pages still held or XMS not given back; then
;                          forgets the run (pages held are taken back).
;   VCPIHOST /FAULT=N[+]   the Nth switch back to V86 mode from now on faults
;                          (a #GP inside the server's code), or with "+" that one
;                          and every later one, until the next /CHECK.
; nasm -f bin -o VCPIHOST.COM vcpi_host.asm

        cpu     386
        bits    16
        org     100h

MAX_PAGES       equ 16384               ; 64 MiB
PRIVATE         equ 0DEFEh              ; with ECX = MAGIC: the resident's segment
MAGIC           equ 'VCHK'

; Breaches, as /CHECK words them (viol_texts).
V_DS            equ 1
V_IF            equ 2
V_STACK         equ 3
V_SSLDT         equ 4
V_STRUCT        equ 5
V_TABLES        equ 6
V_DESC          equ 7
V_TR            equ 8
V_BUSY          equ 9
V_FREE          equ 10
V_PTALIGN       equ 11
V_NOIFACE       equ 12
V_CS            equ 13

start:  jmp     init

; ---- Resident data ---------------------------------------------------------------
        align   4
old67           dd 0
old15           dd 0
host_lin        dd 0
pool_base       dd 0                    ; physical, page aligned
pool_pages      dd 0
pool_next       dd 0                    ; no free page below this one
pool_held       dd 0
pool_given      dd 0
xms_entry       dd 0
xms_free        dd 0                    ; KiB free after the last check
desc_lin        dd 0                    ; where DE01h wrote its descriptors
n_in            dd 0                    ; switches to protected mode
n_out           dd 0                    ; and back
n_calls         dd 0                    ; other protected-mode calls
fault_at        dd 0
fault_count     dd 0
viol_count      dd 0
viol_a          dd 0
viol_b          dd 0
frame           times 9 dd 0            ; EIP CS EFLAGS ESP SS ES DS FS GS
sw_cr3          dd 0                    ; the client's DE0Ch structure
sw_gdt          dd 0
sw_idt          dd 0
sw_ldtr         dw 0
sw_tr           dw 0
sw_eip          dd 0
sw_cs           dw 0
gdtr_copy       dw 0
                dd 0
idtr_copy       dw 0
                dd 0
sgdt_buf        dw 0
                dd 0
rm_idt          dw 3FFh
                dd 0
pm_in_ptr       dd pm_in32
                dw 0
rm_back_ptr     dw rm_back
                dw 0
xms_handle      dw 0
viol_code       db 0
fault_all       db 0
has_xms         db 0
        align   4
pm_stack        times 16 dd 0
pm_stack_top:

%macro VIOL 4                           ; base, code, a, b: the first breach kept
        cmp     dword [%1 + viol_count], 0
        jne     %%counted
        mov     byte [%1 + viol_code], %2
        mov     dword [%1 + viol_a], %3
        mov     dword [%1 + viol_b], %4
%%counted:
        inc     dword [%1 + viol_count]
%endmacro

; The pool, in real mode (base 0, DS the host's) and in protected mode (base
; DS:EBP, DS flat; EBP alone would address SS). POOL_ALLOC: EDX a page and AH 0,
; or AH 88h. POOL_FREE: EDX back, AH 0, or 8Ah for a page not held. ECX is lost.
%macro POOL_ALLOC 1
        mov     ecx, [%1 + pool_next]
%%next: cmp     ecx, [%1 + pool_pages]
        jae     %%none
        bts     [%1 + pool_map], ecx
        jnc     %%got
        inc     ecx
        jmp     %%next
%%none: mov     ah, 88h
        jmp     %%end
%%got:  lea     edx, [ecx + 1]
        mov     [%1 + pool_next], edx
        inc     dword [%1 + pool_held]
        inc     dword [%1 + pool_given]
        mov     edx, ecx
        shl     edx, 12
        add     edx, [%1 + pool_base]
        xor     ah, ah
%%end:
%endmacro

%macro POOL_FREE 1
        mov     ecx, edx
        sub     ecx, [%1 + pool_base]
        jb      %%bad
        test    ecx, 0FFFh
        jnz     %%bad
        shr     ecx, 12
        cmp     ecx, [%1 + pool_pages]
        jae     %%bad
        btr     [%1 + pool_map], ecx
        jnc     %%bad
        dec     dword [%1 + pool_held]
        cmp     ecx, [%1 + pool_next]
        jae     %%ok
        mov     [%1 + pool_next], ecx
%%ok:   xor     ah, ah
        jmp     %%end
%%bad:  VIOL    %1, V_FREE, edx, 0
        mov     ah, 8Ah
%%end:
%endmacro

; ---- int 67h in real mode ---------------------------------------------------------
int67:
        cmp     ah, 0DEh
        jne     .chain
        cmp     al, 00h
        je      v_version
        cmp     al, 01h
        je      v_interface
        cmp     al, 03h
        je      v_count
        cmp     al, 04h
        je      v_alloc
        cmp     al, 05h
        je      v_free
        cmp     al, 06h
        je      v_phys
        cmp     al, 0Ch
        je      v_to_pm
        cmp     ax, PRIVATE
        jne     .chain
        cmp     ecx, MAGIC
        jne     .chain
        mov     bx, cs
        xor     ax, ax
        iret
.chain: cmp     dword [cs:old67], 0
        je      .none
        jmp     far [cs:old67]
.none:  mov     ah, 84h
        iret

v_version:
        xor     ah, ah
        mov     bx, 0100h
        iret

; DE01h: ES:DI the client's first page table, DS:SI three descriptors. The first
; megabyte is mapped one to one; the descriptors: the entry's 32-bit code, flat
; data (the selector the client's DS must hold at the entry), 16-bit code.
v_interface:
        push    eax
        push    ecx
        mov     ax, es
        movzx   eax, ax
        shl     eax, 4
        movzx   ecx, di
        add     eax, ecx
        test    eax, 0FFFh
        jz      .aligned
        push    ds
        push    cs
        pop     ds
        VIOL    0, V_PTALIGN, eax, 0
        pop     ds
.aligned:
        cld
        mov     eax, 7
        mov     cx, 256
.fill:  stosd
        add     eax, 1000h
        loop    .fill
        mov     ax, ds
        movzx   eax, ax
        shl     eax, 4
        movzx   ecx, si
        add     eax, ecx
        mov     [cs:desc_lin], eax
        mov     eax, [cs:host_lin]
        mov     cx, 409Ah
        call    put_desc
        add     si, 8
        xor     eax, eax
        mov     cx, 0CF92h
        call    put_desc
        add     si, 8
        mov     eax, [cs:host_lin]
        mov     cx, 009Ah
        call    put_desc
        sub     si, 16
        mov     ebx, pm_entry
        pop     ecx
        pop     eax
        xor     ah, ah
        iret

; put_desc: at DS:SI a descriptor of base EAX, limit 0FFFFh (with G, 4 GiB),
; access CL, flags CH.
put_desc:
        mov     word [si], 0FFFFh
        mov     [si + 2], ax
        shr     eax, 16
        mov     [si + 4], al
        mov     [si + 5], cl
        mov     [si + 6], ch
        mov     [si + 7], ah
        ret

v_count:
        mov     edx, [cs:pool_pages]
        sub     edx, [cs:pool_held]
        xor     ah, ah
        iret

v_alloc:
        push    ds
        push    ecx
        push    cs
        pop     ds
        POOL_ALLOC 0
        pop     ecx
        pop     ds
        iret

v_free:
        push    ds
        push    ecx
        push    cs
        pop     ds
        POOL_FREE 0
        pop     ecx
        pop     ds
        iret

v_phys:
        cmp     cx, 256
        jae     .bad
        movzx   edx, cx
        shl     edx, 12
        xor     ah, ah
        iret
.bad:   mov     ah, 8Bh
        iret

; DE0Ch from V86 mode: ESI the linear address of CR3, GDTR's and IDTR's linear
; addresses, LDTR, TR and CS:EIP. Refused (AH=8Fh) where it cannot be served.
v_to_pm:
        cli
        push    cs
        pop     ds
        inc     dword [n_in]
        cmp     dword [desc_lin], 0
        jne     .iface
        VIOL    0, V_NOIFACE, 0, 0
        jmp     .refuse
.iface: cmp     esi, 100000h - 22
        jb      .struct
        VIOL    0, V_STRUCT, esi, 0
        jmp     .refuse
.struct:
        mov     eax, esi
        shr     eax, 4
        mov     es, ax
        and     si, 0Fh
        mov     eax, [es:si]
        mov     [sw_cr3], eax
        mov     eax, [es:si + 4]
        mov     [sw_gdt], eax
        mov     eax, [es:si + 8]
        mov     [sw_idt], eax
        mov     eax, [es:si + 0Ch]
        mov     [sw_ldtr], eax                  ; LDTR and TR
        mov     eax, [es:si + 10h]
        mov     [sw_eip], eax
        mov     ax, [es:si + 14h]
        mov     [sw_cs], ax
        mov     ebx, [sw_gdt]
        mov     di, gdtr_copy
        call    copy6
        jc      .tables
        mov     ebx, [sw_idt]
        mov     di, idtr_copy
        call    copy6
        jnc     .desc
.tables:
        VIOL    0, V_TABLES, ebx, 0
        jmp     .refuse
.desc:  ; The selector of the entry's code: where DE01h wrote it, in this GDT.
        mov     eax, [desc_lin]
        sub     eax, [gdtr_copy + 2]
        jb      .nodesc
        test    al, 7
        jnz     .nodesc
        lea     ecx, [eax + 23]
        movzx   edx, word [gdtr_copy]
        cmp     ecx, edx
        jbe     .go
.nodesc:
        mov     eax, [gdtr_copy + 2]
        VIOL    0, V_DESC, eax, 0
        jmp     .refuse
.go:    mov     [pm_in_ptr + 4], ax
        ; The entry's CS: a present code segment of the GDT (where the GDT is
        ; below 1 MiB, as real mode sees it).
        movzx   ebx, word [sw_cs]
        test    bl, 4
        jnz     .badcs
        and     bl, 0F8h
        jz      .badcs
        lea     ecx, [ebx + 7]
        movzx   edx, word [gdtr_copy]
        cmp     ecx, edx
        ja      .badcs
        add     ebx, [gdtr_copy + 2]
        cmp     ebx, 100000h - 8
        jae     .switch
        mov     edx, ebx
        shr     edx, 4
        mov     es, dx
        and     bx, 0Fh
        mov     dl, [es:bx + 5]
        and     dl, 98h
        cmp     dl, 98h
        je      .switch
.badcs: movzx   eax, word [sw_cs]
        VIOL    0, V_CS, eax, 0
        jmp     .refuse
.switch:
        mov     eax, [sw_cr3]
        mov     cr3, eax
        o32 lgdt [gdtr_copy]
        o32 lidt [idtr_copy]
        mov     eax, cr0
        or      eax, 80000001h
        mov     cr0, eax
        jmp     dword far [pm_in_ptr]
.refuse:
        mov     ah, 8Fh
        iret

; copy6: the 6 bytes at linear EBX (below 1 MiB, else CF) to DS:DI.
copy6:  cmp     ebx, 100000h - 6
        jae     .far
        push    es
        mov     eax, ebx
        shr     eax, 4
        mov     es, ax
        mov     si, bx
        and     si, 0Fh
        mov     eax, [es:si]
        mov     [di], eax
        mov     ax, [es:si + 4]
        mov     [di + 4], ax
        pop     es
        clc
        ret
.far:   stc
        ret

        bits    32

; The client's protected mode, CS the first descriptor: LDTR and TR (an available
; TSS, as the interface wants), then the client's CS:EIP with DS, ES, FS and GS
; null ("destroyed"), SS:ESP a small stack of the host's.
pm_in32:
        mov     ax, cs
        add     ax, 8
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        mov     ebp, [cs:host_lin]
        lea     esp, [ebp + pm_stack_top]
        lldt    [ds:ebp + sw_ldtr]
        movzx   ebx, word [ds:ebp + sw_tr]
        and     bl, 0F8h
        jz      .no_tss
        lea     ecx, [ebx + 7]
        movzx   edx, word [ds:ebp + gdtr_copy]
        cmp     ecx, edx
        ja      .no_tss
        add     ebx, [ds:ebp + gdtr_copy + 2]
        mov     al, [ebx + 5]
        and     al, 1Fh
        cmp     al, 0Bh
        jne     .type
        movzx   ecx, word [ds:ebp + sw_tr]
        VIOL    ds:ebp, V_BUSY, ecx, 0
        and     byte [ebx + 5], ~2
        mov     al, 09h
.type:  cmp     al, 09h
        jne     .no_tss
        ltr     [ds:ebp + sw_tr]
        jmp     .enter
.no_tss:
        movzx   ecx, word [ds:ebp + sw_tr]
        VIOL    ds:ebp, V_TR, ecx, 0
.enter: movzx   eax, word [ds:ebp + sw_cs]
        push    eax
        push    dword [ds:ebp + sw_eip]
        xor     eax, eax
        mov     ds, ax
        mov     es, ax
        mov     fs, ax
        mov     gs, ax
        retf

; The protected-mode entry (EBX of DE01h), reached by a 32-bit far call with AX
; the function. The interface wants DS the flat selector of DE01h for every call;
; for DE0Ch also interrupts off and SS:ESP in the first megabyte, where the call's
; return is followed by EIP, CS, EFLAGS, ESP, SS, ES, DS, FS and GS for V86 mode.
pm_entry:
        push    ds
        push    ebp
        push    ebx
        push    ecx
        mov     bx, cs
        add     bx, 8
        mov     ds, bx
        mov     ebp, [cs:host_lin]
        mov     cx, [esp + 12]
        cmp     cx, bx
        je      .ds_ok
        movzx   ecx, cx
        shl     ebx, 16
        mov     bx, ax
        VIOL    ds:ebp, V_DS, ecx, ebx
.ds_ok: cmp     ax, 0DE0Ch
        je      .to_v86
        inc     dword [ds:ebp + n_calls]
        cmp     ax, 0DE03h
        je      .count
        cmp     ax, 0DE04h
        je      .alloc
        cmp     ax, 0DE05h
        je      .free
        mov     ah, 8Fh
        jmp     .ret
.count: mov     edx, [ds:ebp + pool_pages]
        sub     edx, [ds:ebp + pool_held]
        xor     ah, ah
        jmp     .ret
.alloc: POOL_ALLOC ds:ebp
        jmp     .ret
.free:  POOL_FREE ds:ebp
.ret:   pop     ecx
        pop     ebx
        pop     ebp
        pop     ds
        retf

.to_v86:
        inc     dword [ds:ebp + n_out]
        pushfd
        pop     ecx
        test    ch, 2
        jz      .if_ok
        VIOL    ds:ebp, V_IF, 0, 0
.if_ok: mov     cx, ss
        test    cl, 4
        jz      .ss_gdt
        movzx   ecx, cx
        VIOL    ds:ebp, V_SSLDT, ecx, 0
        jmp     .fault
.ss_gdt:
        sgdt    [ds:ebp + sgdt_buf]
        movzx   ebx, cx
        and     bl, 0F8h
        add     ebx, [ds:ebp + sgdt_buf + 2]
        mov     ecx, [ebx + 2]                  ; base 0-23
        and     ecx, 0FFFFFFh
        mov     bl, [ebx + 7]                   ; base 24-31
        shl     ebx, 24
        or      ecx, ebx
        add     ecx, esp
        add     ecx, 16 + 8 + 9 * 4             ; the frame's end
        cmp     ecx, 100000h
        jbe     .fault
        VIOL    ds:ebp, V_STACK, ecx, 0
.fault: mov     ecx, [ds:ebp + fault_at]
        test    ecx, ecx
        jz      .frame
        inc     dword [ds:ebp + fault_count]
        cmp     [ds:ebp + fault_count], ecx
        jb      .frame
        je      .gp
        cmp     byte [ds:ebp + fault_all], 0
        je      .frame
.gp:    mov     ax, 0FFF8h                      ; beyond the GDT
        mov     es, ax
.frame: xor     ecx, ecx
.copy:  mov     eax, [esp + 24 + ecx * 4]
        mov     [ds:ebp + frame + ecx * 4], eax
        inc     ecx
        cmp     ecx, 9
        jb      .copy
        mov     bx, cs
        add     bx, 16
        movzx   ebx, bx
        push    ebx
        push    dword rm16_out
        retf

        bits    16

; 16-bit protected mode, then real mode, then the frame's V86 state.
rm16_out:
        mov     ax, ds
        mov     es, ax
        mov     fs, ax
        mov     gs, ax
        mov     ss, ax
        o32 lidt [cs:rm_idt]
        mov     eax, cr0
        and     eax, 7FFFFFFEh
        mov     cr0, eax
        jmp     far [cs:rm_back_ptr]
rm_back:
        mov     ss, [cs:frame + 16]
        mov     esp, [cs:frame + 12]
        mov     es, [cs:frame + 20]
        mov     fs, [cs:frame + 28]
        mov     gs, [cs:frame + 32]
        push    word [cs:frame + 8]
        push    word [cs:frame + 4]
        push    word [cs:frame]
        mov     ds, [cs:frame + 24]
        iret

; int 15h AH=88h without XMS: the extended memory is the host's.
int15:  cmp     ah, 88h
        je      .mine
        jmp     far [cs:old15]
.mine:  xor     ax, ax
        push    bp
        mov     bp, sp
        and     byte [bp + 6], 0FEh
        pop     bp
        iret

        align   4
pool_map        times MAX_PAGES / 8 db 0
resident_end:

; ---- The transient part -------------------------------------------------------------
init:   cld
        mov     si, 81h
        call    skip
        mov     di, w_check
        call    word_is
        je      do_check
        mov     di, w_fault
        call    word_is
        je      do_fault
        mov     di, w_pool
        call    word_is
        jne     install
        call    number
        mov     [pool_kib], eax

install:
        call    vector67
        jz      .first
        mov     ax, 0DEFEh
        mov     ecx, MAGIC
        int     67h
        test    ax, ax
        jnz     .first
        mov     dx, m_twice
        jmp     fail_msg
.first: mov     ax, cs
        mov     [rm_back_ptr + 2], ax
        movzx   eax, ax
        shl     eax, 4
        mov     [host_lin], eax
        call    xms_find
        jc      .ext
        mov     byte [has_xms], 1
        mov     edx, [pool_kib]
        add     edx, 4
        mov     ah, 09h
        call    far [xms_entry]
        test    ax, ax
        jz      .nomem
        mov     [xms_handle], dx
        mov     ah, 0Ch
        call    far [xms_entry]
        test    ax, ax
        jz      .nomem
        shl     edx, 16
        mov     dx, bx
        add     edx, 0FFFh
        and     edx, 0FFFFF000h
        mov     [pool_base], edx
        mov     eax, [pool_kib]
        shr     eax, 2
        mov     [pool_pages], eax
        mov     ah, 03h                         ; A20 on for good
        call    far [xms_entry]
        call    xms_total
        mov     [xms_free], eax
        mov     dx, m_xms
        jmp     .hook
.ext:   mov     ah, 88h
        int     15h
        movzx   eax, ax
        sub     eax, 64
        jbe     .nomem
        shr     eax, 2
        cmp     eax, MAX_PAGES
        jbe     .pages
        mov     eax, MAX_PAGES
.pages: mov     [pool_pages], eax
        mov     dword [pool_base], 110000h
        in      al, 92h
        or      al, 2
        and     al, 0FEh
        out     92h, al
        mov     ax, 3515h
        int     21h
        mov     [old15], bx
        mov     [old15 + 2], es
        mov     ax, 2515h
        mov     dx, int15
        int     21h
        mov     dx, m_ext
.hook:  push    dx
        mov     ax, 3567h
        int     21h
        mov     [old67], bx
        mov     [old67 + 2], es
        mov     ax, 2567h
        mov     dx, int67
        int     21h
        mov     di, line
        mov     si, m_resident
        call    put_str
        mov     eax, [pool_pages]
        shl     eax, 2
        call    put_dec
        pop     si
        call    put_str
        call    print
        mov     dx, (resident_end - $$ + 100h + 15) / 16
        mov     ax, 3100h
        int     21h
.nomem: mov     dx, m_nomem
        jmp     fail_msg

; /FAULT=N[+]
do_fault:
        call    number
        push    eax
        call    resident
        pop     eax
        mov     [es:fault_at], eax
        mov     dword [es:fault_count], 0
        mov     byte [es:fault_all], 0
        cmp     byte [si], '+'
        jne     .set
        mov     byte [es:fault_all], 1
.set:   mov     ax, 4C00h
        int     21h

; /CHECK
do_check:
        call    resident
        mov     di, line
        cmp     dword [es:viol_count], 0
        je      .held
        mov     si, m_fail
        call    put_str
        movzx   bx, byte [es:viol_code]
        dec     bx
        add     bx, bx
        mov     si, [viol_texts + bx]
        call    put_viol
        mov     si, m_breaches
        call    put_str
        mov     eax, [es:viol_count]
        call    put_dec
        mov     al, ')'
        mov     [di], al
        inc     di
        jmp     .print
.held:  cmp     dword [es:pool_held], 0
        je      .xms
        mov     si, m_fail
        call    put_str
        mov     eax, [es:pool_held]
        call    put_dec
        mov     si, m_held
        call    put_str
        jmp     .print
.xms:   cmp     byte [es:has_xms], 0
        je      .ok
        push    es
        call    xms_find
        call    xms_total
        pop     es
        mov     edx, [es:xms_free]
        sub     edx, eax
        jbe     .ok
        mov     si, m_fail
        call    put_str
        mov     eax, edx
        call    put_dec
        mov     si, m_xms_lost
        call    put_str
        jmp     .print
.ok:    mov     si, m_ok
        call    put_str
        mov     eax, [es:n_in]
        call    put_dec
        mov     si, m_ok_in
        call    put_str
        mov     eax, [es:n_out]
        call    put_dec
        mov     si, m_ok_out
        call    put_str
        mov     eax, [es:n_calls]
        call    put_dec
        mov     si, m_ok_calls
        call    put_str
        mov     eax, [es:pool_given]
        call    put_dec
        mov     si, m_ok_pages
        call    put_str
.print: call    print
        ; Forget the run.
        cli
        xor     eax, eax
        mov     [es:viol_count], eax
        mov     [es:n_in], eax
        mov     [es:n_out], eax
        mov     [es:n_calls], eax
        mov     [es:pool_given], eax
        mov     [es:pool_held], eax
        mov     [es:pool_next], eax
        mov     [es:fault_at], eax
        mov     [es:fault_count], eax
        mov     di, pool_map
        mov     cx, MAX_PAGES / 8 / 2
        rep     stosw
        sti
        cmp     byte [es:has_xms], 0
        je      .end
        push    es
        call    xms_find
        call    xms_total
        pop     es
        mov     [es:xms_free], eax
.end:   mov     ax, 4C00h
        int     21h

; put_viol: the text SI with \1 the breach's A (8 hex digits), \4 A's low word,
; \2 B's low word, \3 B's high word (4 each).
put_viol:
        lodsb
        test    al, al
        jz      .end
        cmp     al, 4
        ja      .char
        push    si
        mov     ecx, 8
        mov     edx, [es:viol_a]
        cmp     al, 1
        je      .hex
        mov     cx, 4
        cmp     al, 4
        je      .hex
        mov     edx, [es:viol_b]
        cmp     al, 2
        je      .hex
        shr     edx, 16
.hex:   call    put_hex
        pop     si
        mov     al, 'h'
.char:  push    es
        push    ds
        pop     es
        stosb
        pop     es
        jmp     put_viol
.end:   ret

; resident: ES the resident host's segment, or the end with a line.
resident:
        call    vector67
        jz      .none
        mov     ax, 0DEFEh
        mov     ecx, MAGIC
        int     67h
        test    ax, ax
        jnz     .none
        mov     es, bx
        ret
.none:  mov     dx, m_absent
fail_msg:
        mov     si, dx
        mov     di, line
        call    put_str
        call    print
        mov     ax, 4C01h
        int     21h

; vector67: ZF where int 67h is not set.
vector67:
        push    es
        xor     ax, ax
        mov     es, ax
        cmp     dword [es:67h * 4], 0
        pop     es
        ret

xms_find:
        mov     ax, 4300h
        int     2Fh
        cmp     al, 80h
        jne     .none
        mov     ax, 4310h
        int     2Fh
        mov     [xms_entry], bx
        mov     [xms_entry + 2], es
        clc
        ret
.none:  stc
        ret

; xms_total: EAX the KiB of XMS free in all.
xms_total:
        mov     ah, 08h
        xor     bl, bl
        call    far [xms_entry]
        movzx   eax, dx
        ret

skip:   cmp     byte [si], ' '
        jne     .end
        inc     si
        jmp     skip
.end:   ret

; word_is: whether SI begins with the word DI (ZF); SI past it where it does.
word_is:
        push    si
.cmp:   mov     al, [di]
        test    al, al
        jz      .yes
        cmp     al, [si]
        jne     .no
        inc     si
        inc     di
        jmp     .cmp
.yes:   add     sp, 2
        xor     al, al                          ; ZF
        ret
.no:    pop     si
        or      al, 1
        ret

; number: the decimal at SI in EAX, SI past it.
number: xor     eax, eax
.digit: movzx   edx, byte [si]
        sub     dl, '0'
        jb      .end
        cmp     dl, 9
        ja      .end
        imul    eax, 10
        add     eax, edx
        inc     si
        jmp     .digit
.end:   ret

put_str:
        lodsb
        test    al, al
        jz      .end
        mov     [di], al
        inc     di
        jmp     put_str
.end:   ret

put_dec:
        push    ebx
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
        mov     [di], al
        inc     di
        loop    .out
        pop     ebx
        ret

; put_hex: the low CX hex digits of EDX.
put_hex:
        push    cx
        shl     cx, 2
        ror     edx, cl
        pop     cx
.digit: rol     edx, 4
        mov     al, dl
        and     al, 0Fh
        add     al, '0'
        cmp     al, '9'
        jbe     .put
        add     al, 7
.put:   mov     [di], al
        inc     di
        loop    .digit
        ret

; print: line up to DI, with CR LF, to standard output.
print:  mov     word [di], 0A0Dh
        add     di, 2
        mov     cx, di
        sub     cx, line
        mov     ah, 40h
        mov     bx, 1
        mov     dx, line
        int     21h
        ret

        align   4
pool_kib        dd 256
w_check         db '/CHECK', 0
w_fault         db '/FAULT=', 0
w_pool          db '/POOL=', 0
m_resident      db 'VCPI test host resident: ', 0
m_xms           db ' KiB of pages from XMS.', 0
m_ext           db ' KiB of pages from extended memory.', 0
m_nomem         db 'VCPI test host: no memory for its pages.', 0
m_twice         db 'VCPI test host: already resident.', 0
m_absent        db 'FAIL: no VCPI test host is resident.', 0
m_fail          db 'FAIL: ', 0
m_breaches      db ' (breaches: ', 0
m_held          db ' pages still held', 0
m_xms_lost      db ' KiB of XMS not given back', 0
m_ok            db 'ok: ', 0
m_ok_in         db ' switches to protected mode, ', 0
m_ok_out        db ' back, ', 0
m_ok_calls      db ' page calls; ', 0
m_ok_pages      db ' pages given, all back; nothing held', 0
viol_texts      dw t_ds, t_if, t_stack, t_ssldt, t_struct, t_tables, t_desc, t_tr
                dw t_busy, t_free, t_ptalign, t_noiface, t_cs
t_ds            db 'DS ', 4, ' in protected-mode call ', 2, ', not the flat ', 3, 0
t_if            db 'interrupts on in protected-mode call DE0Ch', 0
t_stack         db 'DE0Ch', 39, 's stack ends at linear ', 1, ', past 1 MiB', 0
t_ssldt         db 'SS ', 4, ' of DE0Ch is not in the GDT', 0
t_struct        db 'DE0Ch', 39, 's structure at ', 1, ', not below 1 MiB', 0
t_tables        db 'GDTR or IDTR at ', 1, ', not below 1 MiB', 0
t_desc          db 'the GDT at ', 1, ' does not hold DE01h', 39, 's descriptors', 0
t_tr            db 'TR ', 4, ' names no 386 TSS', 0
t_busy          db 'TR ', 4, ' names a busy TSS', 0
t_free          db 'DE05h gave back ', 1, ', a page not held', 0
t_ptalign       db 'DE01h', 39, 's page table at ', 1, ' is not page aligned', 0
t_noiface       db 'DE0Ch before DE01h', 0
t_cs            db 'DE0Ch', 39, 's CS ', 4, ' is no present code segment of the GDT', 0
line            times 160 db 0

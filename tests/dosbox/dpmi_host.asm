; DPMIHOST.COM: a resident DPMI 0.9 test host for the DOSBox tests, for 32-bit
; clients on a CPU in real mode. It serves what the start-up and the programs use,
; checks what they pass as strictly as DPMI 0.9 states it, and keeps an account:
;   DPMIHOST          stays resident (int 2Fh AX=1687h answers from then on)
;   DPMIHOST /CHECK   prints "ok: ..." or "FAIL: ..." for the runs since the last
;                     check, ends with 0 or 1, and forgets them
;   DPMIHOST /FAULT   stays resident, and once a client's exception handler has been
;                     called, answers its next int 31h AX=0300h by a general
;                     protection fault there (a fault in the client's fault report)
; nasm -f bin -o DPMIHOST.COM dpmi_host.asm
;
; The client runs at ring 3, IOPL 0, with interrupts off in protected mode: IRQs
; wait in the PIC and are taken in real mode, during the client's real-mode calls
; (the master PIC's vectors are those of CPU exceptions). Ports below 400h are open
; through the TSS's bitmap; CLI and STI fault. One client at a time; memory from
; XMS, one locked block per int 31h AX=0501h; no paging, so linear = physical.
;
; Served: int 2Fh AX=1687h; the mode switch (AX bit 0 set, ES the private data);
; int 31h 0000h 0001h 0003h 000Ch 0202h 0203h 0204h 0205h 0300h 0500h 0501h 0502h;
; int 21h from protected mode, through the client's handler where it set one
; (AH=4Ch ends the client; the rest is reflected, and recorded: segment registers
; cannot pass); exceptions 0-1Fh to the client's handlers with DPMI's frame; int 23h
; met in a real-mode call to the client's protected-mode handler.
; What breaks a rule is recorded, served as far as it can be, and never waited on.
; At the end the client must have given back its blocks and descriptors and put
; back every vector it set: stricter than DPMI, whose host frees them then.

        cpu     386
        org     100h

; The GDT's selectors.
SEL_CODE32      equ 08h         ; the host, ring 0, base the host's segment
SEL_DATA        equ 10h
SEL_FLAT        equ 18h         ; base 0, 4 GiB
SEL_CODE16      equ 20h         ; real-mode limits, for the way back
SEL_DATA16      equ 28h
SEL_TSS         equ 30h
SEL_LDT         equ 38h
SEL_R3CODE      equ 43h         ; ring 3: the host's return stubs
SEL_R3STACK     equ 4Bh         ; ring 3: the host's locked stacks
GDT_N           equ 10

LDT_N           equ 64
MAX_BLOCKS      equ 8
PRIV_PARAS      equ 2           ; the client's private data for the host
IDT_N           equ 40h
IOMAP_PORTS     equ 400h
RMCALL_STACK    equ 1024        ; real-mode stack of a call on the host's stack
MAX_WORDS       equ 64          ; words copied to the real-mode stack (0300h CX)
VIOL_MAX        equ 600
EFL_USER        equ 0DD5h       ; CF PF AF ZF SF TF DF OF
RC_SIZE         equ 50
LOCAL_SIZE      equ 52 + 2 * MAX_WORDS

; The frame of a ring-0 entry, at EBP.
F_GS    equ 0
F_FS    equ 4
F_ES    equ 8
F_DS    equ 12
F_EDI   equ 16
F_ESI   equ 20
F_EBP   equ 24
F_EBX   equ 32
F_EDX   equ 36
F_ECX   equ 40
F_EAX   equ 44
F_VEC   equ 48
F_ERR   equ 52
F_EIP   equ 56
F_CS    equ 60
F_EFL   equ 64
F_ESP   equ 68
F_SS    equ 72
F_SIZE  equ 76

; The real-mode call structure.
RC_EDI  equ 0
RC_ESI  equ 4
RC_EBP  equ 8
RC_EBX  equ 16
RC_EDX  equ 20
RC_ECX  equ 24
RC_EAX  equ 28
RC_FLAGS equ 32
RC_ES   equ 34
RC_DS   equ 36
RC_FS   equ 38
RC_GS   equ 40
RC_SP   equ 46
RC_SS   equ 48

; Which exceptions push an error code: 8, 10-14, 17.
ERRMASK equ 00027D00h

        bits    16
start:  jmp     install

; ---- Real mode, resident ----------------------------------------------------------

old2f   dd      0
old23   dd      0
xms_entry dd    0
rm_far  dw      rm_back, 0              ; the way into real mode: offset, segment
gdtr    dw      GDT_N * 8 - 1
        dd      0
pm_idtr dw      IDT_N * 8 - 1
        dd      0
rm_idtr dw      3FFh
        dd      0
sw_eax  dd      0
sw_ret  dd      0
tmp_eax dd      0
tmp_esi dd      0
tmp_ds  dw      0
tmp_ss  dw      0
tmp_sp  dw      0
rm_target dd    0
host_link dw    0

rm_int2f:
        cmp     ax, 1687h
        je      .dpmi
        cmp     ax, 0DA50h
        je      .ours
        jmp     far [cs:old2f]
.dpmi:  xor     ax, ax
        mov     bx, 1                           ; 32-bit clients
        mov     cl, 3
        mov     dx, 005Ah                       ; 0.90
        mov     si, PRIV_PARAS
        push    cs
        pop     es
        mov     di, rm_switch
        iret
.ours:  mov     ax, 'DH'
        push    cs
        pop     es
        iret

; The mode switch: far called with AX the flags, ES the private data.
rm_switch:
        cli
        cmp     byte [cs:active], 0
        je      .free
        mov     word [cs:refused], r_busy       ; its stack is in use: no more
        stc
        retf
.free:  mov     [cs:c_ds], ds
        mov     [cs:c_es], es
        mov     [cs:c_ss], ss
        mov     [cs:c_sp], sp
        mov     [cs:tmp_eax], eax
        mov     ax, cs
        mov     ss, ax
        mov     sp, host_stack_top
        mov     eax, [cs:tmp_eax]
        pushad
        mov     ax, cs
        mov     ds, ax
        mov     si, r_16bit
        test    byte [tmp_eax], 1
        jz      .refuse
        mov     ah, 62h
        int     21h
        cli
        mov     [client_psp], bx
        ; ES: a block of DOS's of at least PRIV_PARAS paragraphs, the client's.
        mov     si, r_priv
        mov     ax, [c_es]
        dec     ax
        mov     es, ax
        mov     al, [es:0]
        cmp     al, 'M'
        je      .mcb
        cmp     al, 'Z'
        jne     .refuse
.mcb:   cmp     [es:1], bx
        jne     .refuse
        cmp     word [es:3], PRIV_PARAS
        jb      .refuse
        mov     es, [c_es]
        mov     dword [es:0], 'DPMI'
        mov     dword [es:4], 'HOST'
        mov     [es:8], bx
        ; The caller's return, the environment, Ctrl-C, A20.
        mov     es, [c_ss]
        mov     bx, [c_sp]
        mov     eax, [es:bx]
        mov     [c_ret], eax
        mov     es, [client_psp]
        mov     ax, [es:2Ch]
        mov     [client_env], ax
        xor     ax, ax
        mov     es, ax
        mov     eax, [es:23h * 4]
        mov     [old23], eax
        mov     word [es:23h * 4], rm_int23
        mov     [es:23h * 4 + 2], cs
        cmp     dword [xms_entry], 0
        je      .a20
        mov     ah, 05h
        call    far [xms_entry]
.a20:   mov     byte [active], 1
        call    to_pm
        bits    32
        jmp     client_start
        bits    16
.refuse:
        mov     [refused], si
        popad
        mov     ss, [cs:c_ss]
        mov     sp, [cs:c_sp]
        mov     es, [cs:c_es]
        mov     ds, [cs:c_ds]
        stc
        retf

; Ctrl-C in a real-mode call: the client's protected-mode int 23h handler, where it
; set one; it returns by IRETD and the call goes on.
rm_int23:
        cmp     byte [cs:active], 0
        je      .chain
        cmp     byte [cs:cb_depth], 0
        jne     .ignore
        cmp     word [cs:int_vec + 23h * 8 + 4], SEL_R3CODE
        je      .ignore
        mov     [cs:tmp_ss], ss
        mov     [cs:tmp_sp], sp
        mov     [cs:tmp_eax], eax
        mov     ax, cs
        mov     ss, ax
        mov     sp, [cs:host_link]
        push    word [cs:tmp_ss]
        push    word [cs:tmp_sp]
        mov     eax, [cs:tmp_eax]
        push    ds
        push    es
        push    fs
        push    gs
        pushad
        push    word [cs:host_link]
        call    to_pm
        bits    32
        jmp     cb_call
        bits    16
.back:  pop     word [host_link]
        popad
        pop     gs
        pop     fs
        pop     es
        pop     ds
        pop     word [cs:tmp_sp]
        pop     word [cs:tmp_ss]
        mov     ss, [cs:tmp_ss]
        mov     sp, [cs:tmp_sp]
.ignore:
        iret
.chain: jmp     far [cs:old23]

; to_pm: from real mode (SS the host's, interrupts off) to the caller's next
; instruction, in the 32-bit host code. Keeps the general registers.
to_pm:
        cli
        mov     [cs:sw_eax], eax
        pop     ax
        mov     [cs:sw_ret], ax
        movzx   esp, sp
        o32 lgdt [cs:gdtr]
        o32 lidt [cs:pm_idtr]
        mov     eax, cr0
        or      al, 1
        mov     cr0, eax
        jmp     dword SEL_CODE32:.pm
        bits    32
.pm:    mov     ax, SEL_DATA
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        xor     eax, eax
        mov     fs, ax
        mov     gs, ax
        mov     ax, SEL_LDT
        lldt    ax
        and     byte [gdt + SEL_TSS + 5], ~2
        mov     ax, SEL_TSS
        ltr     ax
        push    dword 2                         ; NT clear: IRETD is no task return
        popfd
        movzx   eax, word [sw_ret]
        push    eax
        mov     eax, [sw_eax]
        ret

; to_rm: from the host's protected mode (DS the host's) to the caller's next
; instruction, in 16-bit real-mode code with DS = ES = SS the host's segment.
to_rm:
        mov     [sw_eax], eax
        pop     eax
        mov     [sw_ret], eax
        jmp     SEL_CODE16:.p16
        bits    16
.p16:   mov     ax, SEL_DATA16
        mov     ds, ax
        mov     es, ax
        mov     fs, ax
        mov     gs, ax
        mov     ss, ax
        mov     eax, cr0
        and     al, 0FEh
        mov     cr0, eax
        jmp     far [cs:rm_far]
rm_back:
        mov     ax, cs
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        xor     ax, ax
        mov     fs, ax
        mov     gs, ax
        o32 lidt [rm_idtr]
        mov     eax, [sw_eax]
        jmp     word [sw_ret]

        bits    32

; ---- Protected mode ---------------------------------------------------------------

; The IDT's entries: each pushes an error code where the CPU does not, then its number.
        align   4
vec_stubs:
%assign n 0
%rep IDT_N
%if (ERRMASK >> n) & 1
        nop
        nop
%else
        push    byte 0
%endif
        push    byte n
        jmp     near entry_common
%assign n n + 1
%endrep
STUB_SIZE equ 9

entry_common:
        pushad
        push    ds
        push    es
        push    fs
        push    gs
        mov     ax, SEL_DATA
        mov     ds, ax
        mov     es, ax
        mov     ebp, esp
        cld
        test    byte [ebp + F_CS], 3
        jz      host_fault
        mov     eax, [ebp + F_VEC]
        cmp     eax, 20h
        jb      exception
        cmp     al, 31h
        je      int31
        cmp     al, 21h
        je      int21
        cmp     al, 30h
        je      exc_return
        cmp     al, 32h
        je      cb_return
        cmp     al, 34h
        je      default_called
        cmp     al, 35h
        je      default21
        jmp     host_fault

; resume: back to the frame at EBP, which later entries from ring 3 stack below.
resume:
        mov     esp, ebp
        call    check_segs
        and     dword [ebp + F_EFL], EFL_USER
        or      dword [ebp + F_EFL], 2
        lea     eax, [ebp + F_SIZE]
        mov     [tss + 4], eax
        pop     gs
        pop     fs
        pop     es
        pop     ds
        popad
        add     esp, 8
        iretd

; The ring-3 stubs: an exception handler's return, a callback's, a default handler.
r3_exc_ret:
        int     30h
r3_cb_ret:
        int     32h
r3_default:
        int     34h
r3_default21:
        int     35h

; ---- The client's start and end ----

client_start:
        ; Fresh state: the LDT, the vectors, the blocks.
        mov     edi, ldt
        mov     ecx, LDT_N * 2
        xor     eax, eax
        rep     stosd
        mov     edi, ldt_own
        mov     ecx, LDT_N / 4
        rep     stosd
        mov     edi, blocks
        mov     ecx, MAX_BLOCKS * 16 / 4
        rep     stosd
        mov     edi, exc_vec
        mov     ecx, 32
.exc:   mov     dword [edi], r3_default
        mov     dword [edi + 4], SEL_R3CODE
        add     edi, 8
        loop    .exc
        mov     edi, int_vec
        mov     ecx, 256
.int:   mov     dword [edi], r3_default
        mov     dword [edi + 4], SEL_R3CODE
        add     edi, 8
        loop    .int
        mov     dword [int_vec + 21h * 8], r3_default21
        mov     byte [cb_depth], 0
        mov     byte [fault_depth], 0
        mov     byte [exc_seen], 0
        mov     word [host_link], host_stack_top - 2048
        ; The first segments: CS, DS, SS as the caller's, ES the PSP, the environment.
        movzx   eax, word [c_ret + 2]
        shl     eax, 4
        mov     ebx, 1
        mov     edx, 0FFFFh
        mov     cx, 00FAh
        call    host_desc
        movzx   eax, word [c_ds]
        shl     eax, 4
        inc     ebx
        mov     cx, 00F2h
        call    host_desc
        movzx   eax, word [c_ss]
        shl     eax, 4
        inc     ebx
        call    host_desc
        movzx   eax, word [client_psp]
        shl     eax, 4
        inc     ebx
        mov     edx, 0FFh
        call    host_desc
        movzx   eax, word [client_env]
        shl     eax, 4
        mov     edx, 0FFFFh
        inc     ebx
        call    host_desc
        mov     ax, SEL_FLAT
        mov     fs, ax
        movzx   eax, word [client_psp]
        shl     eax, 4
        mov     word [fs:eax + 2Ch], SEL_ENV
        ; Into the client's code with its registers, CF clear.
        movzx   eax, word [c_sp]
        add     eax, 4
        mov     [c_esp32], eax
        movzx   eax, word [c_ret]
        mov     [c_eip32], eax
        popad
        mov     esp, host_stack_top
        push    dword SEL_SS0
        push    dword [c_esp32]
        push    dword 2
        push    dword SEL_CS0
        push    dword [c_eip32]
        push    dword 0
        push    dword 0
        pushad
        push    dword SEL_DS0
        push    dword SEL_PSP
        push    dword 0
        push    dword 0
        mov     ebp, esp
        jmp     resume

SEL_CS0 equ 1 * 8 + 7
SEL_DS0 equ 2 * 8 + 7
SEL_SS0 equ 3 * 8 + 7
SEL_PSP equ 4 * 8 + 7
SEL_ENV equ 5 * 8 + 7

; host_desc: LDT entry EBX, a host-made one: base EAX, byte limit EDX, access CL.
host_desc:
        mov     byte [ldt_own + ebx], 1
        lea     edi, [ldt + ebx * 8]
        mov     [edi], dx
        mov     [edi + 2], ax
        shr     eax, 16
        mov     [edi + 4], al
        mov     [edi + 7], ah
        mov     [edi + 5], cl
        mov     byte [edi + 6], 0
        ret

; terminate: the client's end with AL; everything it left is recorded and freed.
terminate:
        cli
        mov     bx, SEL_DATA
        mov     ds, bx
        mov     es, bx
        mov     ss, bx
        mov     esp, host_stack_top
        mov     [exit_code], al
        mov     ax, SEL_FLAT
        mov     fs, ax
        ; Memory blocks.
        xor     ecx, ecx
        mov     ebx, blocks
.blk:   cmp     dword [ebx], 0
        je      .nblk
        inc     ecx
        call    block_free
.nblk:  add     ebx, 16
        cmp     ebx, blocks + MAX_BLOCKS * 16
        jb      .blk
        jecxz   .sels
        mov     esi, v_blocks
        mov     eax, ecx
        mov     ecx, -1
        call    violate
.sels:  xor     ecx, ecx
        xor     ebx, ebx
.sel:   cmp     byte [ldt_own + ebx], 2
        jne     .nsel
        inc     ecx
.nsel:  inc     ebx
        cmp     ebx, LDT_N
        jb      .sel
        jecxz   .vecs
        mov     esi, v_sels
        mov     eax, ecx
        mov     ecx, -1
        call    violate
.vecs:  xor     ecx, ecx
        mov     ebx, exc_vec
.ve:    cmp     dword [ebx + 4], SEL_R3CODE
        je      .nve
        inc     ecx
.nve:   add     ebx, 8
        cmp     ebx, exc_vec + 32 * 8
        jb      .ve
        jecxz   .ints
        mov     esi, v_excs
        mov     eax, ecx
        mov     ecx, -1
        call    violate
.ints:  xor     ecx, ecx
        mov     ebx, int_vec
.vi:    cmp     dword [ebx + 4], SEL_R3CODE
        je      .nvi
        inc     ecx
.nvi:   add     ebx, 8
        cmp     ebx, int_vec + 256 * 8
        jb      .vi
        jecxz   .priv
        mov     esi, v_ints
        mov     eax, ecx
        mov     ecx, -1
        call    violate
.priv:  movzx   eax, word [c_es]
        shl     eax, 4
        cmp     dword [fs:eax], 'DPMI'
        jne     .privbad
        cmp     dword [fs:eax + 4], 'HOST'
        je      .env
.privbad:
        mov     esi, v_priv
        xor     ecx, ecx
        call    violate
.env:   movzx   eax, word [client_psp]
        shl     eax, 4
        mov     bx, [client_env]
        mov     [fs:eax + 2Ch], bx
        mov     byte [active], 0
        inc     dword [st_clients]
        call    to_rm
        bits    16
        xor     ax, ax
        mov     es, ax
        mov     eax, [old23]
        mov     [es:23h * 4], eax
        cmp     dword [xms_entry], 0
        je      .exit
        mov     ah, 06h
        call    far [xms_entry]
.exit:  sti
        mov     ah, 4Ch
        mov     al, [exit_code]
        int     21h
        bits    32

; A fault of the host's own (ring 0): recorded, then the client ends; a second one
; goes straight back to DOS.
host_fault:
        mov     ax, SEL_DATA
        mov     ds, ax
        inc     byte [fault_depth]
        cmp     byte [fault_depth], 1
        jne     .plain
        mov     esi, v_hostfault
        mov     eax, [ebp + F_VEC]
        mov     ecx, 2
        call    violate
        mov     esi, v_at
        mov     eax, [ebp + F_EIP]
        mov     ecx, 8
        call    vappend
        mov     al, 255
        jmp     terminate
.plain: mov     ss, ax
        mov     esp, host_stack_top
        mov     byte [active], 0
        call    to_rm
        bits    16
        xor     ax, ax
        mov     es, ax
        mov     eax, [old23]
        mov     [es:23h * 4], eax
        sti
        mov     ax, 4CFFh
        int     21h
        bits    32

; ---- Exceptions ----

exception:
        mov     ebx, eax
        cmp     dword [exc_vec + ebx * 8 + 4], SEL_R3CODE
        je      .unhandled
        mov     edx, exc_stack_top
        cmp     word [ebp + F_SS], SEL_R3STACK
        jne     .frame
        mov     ecx, [ebp + F_ESP]
        cmp     ecx, exc_stack
        jb      .frame
        cmp     ecx, exc_stack_top
        ja      .frame
        mov     edx, ecx                        ; a fault in a handler: below its frame
.frame: sub     edx, 32
        cmp     edx, exc_stack + 256
        jb      .deep
        mov     dword [edx], r3_exc_ret
        mov     dword [edx + 4], SEL_R3CODE
        mov     eax, [ebp + F_ERR]
        mov     [edx + 8], eax
        mov     eax, [ebp + F_EIP]
        mov     [edx + 12], eax
        movzx   eax, word [ebp + F_CS]
        mov     [edx + 16], eax
        mov     eax, [ebp + F_EFL]
        mov     [edx + 20], eax
        mov     eax, [ebp + F_ESP]
        mov     [edx + 24], eax
        movzx   eax, word [ebp + F_SS]
        mov     [edx + 28], eax
        mov     eax, [exc_vec + ebx * 8]
        mov     [ebp + F_EIP], eax
        mov     eax, [exc_vec + ebx * 8 + 4]
        mov     [ebp + F_CS], eax
        mov     [ebp + F_ESP], edx
        mov     dword [ebp + F_SS], SEL_R3STACK
        and     dword [ebp + F_EFL], ~100h
        mov     byte [exc_seen], 1
        jmp     resume
.deep:  mov     esi, v_deep
        jmp     .end
.unhandled:
        mov     esi, v_unhandled
.end:   mov     eax, ebx
        mov     ecx, 2
        call    violate
        mov     esi, v_at
        movzx   eax, word [ebp + F_CS]
        mov     ecx, 4
        call    vappend
        mov     esi, v_colon
        mov     eax, [ebp + F_EIP]
        mov     ecx, 8
        call    vappend
        mov     al, 255
        jmp     terminate

; An exception handler's RETF: the frame it left, checked, is where the client goes on.
exc_return:
        mov     esi, [ebp + F_ESP]              ; past the return address: the error code
        cmp     word [ebp + F_SS], SEL_R3STACK
        jne     .bad
        cmp     esi, exc_stack
        jb      .bad
        lea     eax, [esi + 24]
        cmp     eax, exc_stack_top
        ja      .bad
        mov     ax, [esi + 8]
        call    sel_code
        jc      .badsel
        mov     ax, [esi + 20]
        call    sel_stack
        jc      .badsel
        mov     eax, [esi + 4]
        mov     [ebp + F_EIP], eax
        movzx   eax, word [esi + 8]
        mov     [ebp + F_CS], eax
        mov     eax, [esi + 12]
        mov     [ebp + F_EFL], eax
        mov     eax, [esi + 16]
        mov     [ebp + F_ESP], eax
        movzx   eax, word [esi + 20]
        mov     [ebp + F_SS], eax
        jmp     resume
.bad:   mov     esi, v_excstack
        jmp     .end
.badsel:
        mov     esi, v_excsel
.end:   xor     ecx, ecx
        call    violate
        mov     al, 255
        jmp     terminate

; The client jumped to a default handler it was given: it chained, which this host
; does not serve but for int 21h.
default_called:
        mov     esi, v_default
        xor     ecx, ecx
        call    violate
        mov     al, 255
        jmp     terminate

; ---- int 21h ----

; int 21h from protected mode: the client's handler where it set one, else the host's.
int21:
        cmp     word [int_vec + 21h * 8 + 4], SEL_R3CODE
        je      int21_host
        ; As an interrupt, on the client's stack.
        mov     ax, [ebp + F_SS]
        mov     esi, [ebp + F_ESP]
        sub     esi, 12
        mov     ecx, 12
        mov     dh, 1
        call    check_ptr
        jc      .badstack
        mov     edx, SEL_FLAT
        mov     fs, dx
        mov     edx, [ebp + F_EIP]
        mov     [fs:eax], edx
        movzx   edx, word [ebp + F_CS]
        mov     [fs:eax + 4], edx
        mov     edx, [ebp + F_EFL]
        mov     [fs:eax + 8], edx
        mov     [ebp + F_ESP], esi
        mov     eax, [int_vec + 21h * 8]
        mov     [ebp + F_EIP], eax
        mov     eax, [int_vec + 21h * 8 + 4]
        mov     [ebp + F_CS], eax
        jmp     resume
.badstack:
        mov     esi, v_stack
        xor     ecx, ecx
        call    violate
        mov     al, 255
        jmp     terminate

; The client's handler chained to the host's: the call, then its IRETD frame.
default21:
        mov     ax, [ebp + F_SS]
        mov     esi, [ebp + F_ESP]
        mov     ecx, 12
        xor     dh, dh
        call    check_ptr
        jc      int21.badstack
        mov     edx, SEL_FLAT
        mov     fs, dx
        mov     edx, [fs:eax]
        mov     [ebp + F_EIP], edx
        mov     edx, [fs:eax + 4]
        mov     [ebp + F_CS], edx
        mov     edx, [fs:eax + 8]
        mov     [ebp + F_EFL], edx
        add     dword [ebp + F_ESP], 12
int21_host:
        mov     eax, [ebp + F_EAX]
        cmp     ah, 4Ch
        je      terminate
        ; Reflected to real mode, its segment registers undefined (zero): never
        ; what the start-up means.
        push    eax
        mov     esi, v_int21
        shr     eax, 8
        movzx   eax, al
        mov     ecx, 2
        call    violate
        pop     eax
        sub     esp, LOCAL_SIZE
        mov     edi, esp
        lea     esi, [ebp + F_EDI]
        mov     ecx, 8
        rep     movsd
        mov     ecx, (RC_SIZE - 32 + 2) / 2
        xor     eax, eax
        rep     stosw
        mov     eax, [ebp + F_EFL]
        mov     [esp + RC_FLAGS], ax
        mov     esi, esp
        mov     bl, 21h
        xor     ecx, ecx
        call    rm_int
        mov     esi, esp
        lea     edi, [ebp + F_EDI]
        mov     ecx, 8
        rep     movsd
        movzx   eax, word [esp + RC_FLAGS]
        and     eax, 8D5h
        and     dword [ebp + F_EFL], ~8D5h
        or      [ebp + F_EFL], eax
        add     esp, LOCAL_SIZE
        jmp     resume

; ---- Real-mode calls and the Ctrl-C callback ----

; rm_int: interrupt BL in real mode with the structure at ESI (the host's stack,
; LOCAL_SIZE bytes: the structure, then ECX words for the real-mode stack).
rm_int:
        push    ebp
        mov     [esi + 50], bl
        mov     [esi + 51], cl
        call    to_rm
        bits    16
        push    si
        push    word [host_link]
        mov     bx, sp
        sub     bx, RMCALL_STACK
        mov     [host_link], bx
        mov     ax, [si + RC_SS]
        mov     dx, [si + RC_SP]
        mov     cx, ax
        or      cx, dx
        jz      .stack
        mov     ss, ax
        mov     sp, dx
.stack: movzx   cx, byte [si + 51]
        jcxz    .words
        mov     bx, cx
        dec     bx
        shl     bx, 1
.word:  push    word [si + bx + 52]
        sub     bx, 2
        loop    .word
.words: xor     ax, ax
        mov     es, ax
        movzx   bx, byte [si + 50]
        shl     bx, 2
        mov     eax, [es:bx]
        mov     [rm_target], eax
        push    word [si + RC_FLAGS]
        sti
        mov     edi, [si + RC_EDI]
        mov     ebp, [si + RC_EBP]
        mov     ebx, [si + RC_EBX]
        mov     edx, [si + RC_EDX]
        mov     ecx, [si + RC_ECX]
        mov     eax, [si + RC_EAX]
        mov     es, [si + RC_ES]
        mov     fs, [si + RC_FS]
        mov     gs, [si + RC_GS]
        cli
        mov     ds, [cs:si + RC_DS]
        mov     esi, [cs:si + RC_ESI]
        call    far [cs:rm_target]
        pushf
        cli
        mov     [cs:tmp_ds], ds
        mov     [cs:tmp_esi], esi
        mov     si, [cs:host_link]
        mov     si, [cs:si + RMCALL_STACK + 2]
        mov     [cs:si + RC_EDI], edi
        mov     [cs:si + RC_EBP], ebp
        mov     [cs:si + RC_EBX], ebx
        mov     [cs:si + RC_EDX], edx
        mov     [cs:si + RC_ECX], ecx
        mov     [cs:si + RC_EAX], eax
        mov     eax, [cs:tmp_esi]
        mov     [cs:si + RC_ESI], eax
        mov     ax, [cs:tmp_ds]
        mov     [cs:si + RC_DS], ax
        mov     [cs:si + RC_ES], es
        mov     [cs:si + RC_FS], fs
        mov     [cs:si + RC_GS], gs
        pop     word [cs:si + RC_FLAGS]
        mov     ax, cs
        mov     ds, ax
        mov     ss, ax
        mov     sp, [host_link]
        add     sp, RMCALL_STACK
        pop     word [host_link]
        pop     si
        call    to_pm
        bits    32
        pop     ebp
        ret

; The client's int 23h handler, called from rm_int23 (its registers below the link
; word on this stack); its IRETD comes back at cb_return.
cb_call:
        inc     byte [cb_depth]
        lea     esi, [esp + 2]
        sub     esp, F_SIZE
        mov     ebp, esp
        lea     edi, [ebp + F_EDI]
        mov     ecx, 8
        rep     movsd
        xor     eax, eax
        mov     [ebp + F_GS], eax
        mov     [ebp + F_FS], eax
        mov     [ebp + F_ES], eax
        mov     [ebp + F_DS], eax
        mov     [ebp + F_VEC], eax
        mov     [ebp + F_ERR], eax
        mov     eax, [int_vec + 23h * 8]
        mov     [ebp + F_EIP], eax
        mov     eax, [int_vec + 23h * 8 + 4]
        mov     [ebp + F_CS], eax
        mov     dword [ebp + F_EFL], 2
        mov     dword [cb_stack_top - 12], r3_cb_ret
        mov     dword [cb_stack_top - 8], SEL_R3CODE
        mov     dword [cb_stack_top - 4], 2
        mov     dword [ebp + F_ESP], cb_stack_top - 12
        mov     dword [ebp + F_SS], SEL_R3STACK
        jmp     resume

cb_return:
        cmp     byte [cb_depth], 0
        je      .bad
        cmp     word [ebp + F_CS], SEL_R3CODE
        jne     .bad
        dec     byte [cb_depth]
        lea     esp, [ebp + F_SIZE]
        call    to_rm
        bits    16
        jmp     rm_int23.back
        bits    32
.bad:   mov     esi, v_cbret
        xor     ecx, ecx
        call    violate
        mov     al, 255
        jmp     terminate

; ---- int 31h ----

int31:
        inc     dword [st_calls]
        mov     eax, [ebp + F_EAX]
        mov     esi, funcs
.find:  cmp     word [esi], 0FFFFh
        je      .unknown
        cmp     [esi], ax
        je      .found
        add     esi, 6
        jmp     .find
.found: jmp     [esi + 2]
.unknown:
        mov     esi, v_func
        movzx   eax, ax
        mov     ecx, 4
        call    violate
        mov     ax, 8001h
fail:   mov     [ebp + F_EAX], ax
        or      byte [ebp + F_EFL], 1
        jmp     resume
ok:     and     byte [ebp + F_EFL], 0FEh
        jmp     resume
; bad: records ESI with EAX in ECX digits, fails with 8021h.
bad:    call    violate
        mov     ax, 8021h
        jmp     fail

funcs:  dw      0000h
        dd      f0000
        dw      0001h
        dd      f0001
        dw      0003h
        dd      f0003
        dw      000Ch
        dd      f000C
        dw      0202h
        dd      f0202
        dw      0203h
        dd      f0203
        dw      0204h
        dd      f0204
        dw      0205h
        dd      f0205
        dw      0300h
        dd      f0300
        dw      0500h
        dd      f0500
        dw      0501h
        dd      f0501
        dw      0502h
        dd      f0502
        dw      0FFFFh

; Allocate CX descriptors: data, present, the client's level, base and limit 0.
f0000:  movzx   ecx, word [ebp + F_ECX]
        mov     esi, v_cx0
        test    ecx, ecx
        jz      bad
        mov     ebx, 1
.try:   lea     edx, [ebx + ecx]
        cmp     edx, LDT_N
        ja      .none
        xor     esi, esi
.chk:   cmp     byte [ldt_own + ebx + esi], 0
        jne     .next
        inc     esi
        cmp     esi, ecx
        jb      .chk
        xor     esi, esi
.mark:  lea     eax, [ebx + esi]
        mov     byte [ldt_own + eax], 2
        mov     dword [ldt + eax * 8], 0
        mov     dword [ldt + eax * 8 + 4], 0000F200h
        inc     esi
        cmp     esi, ecx
        jb      .mark
        lea     eax, [ebx * 8 + 7]
        mov     [ebp + F_EAX], ax
        jmp     ok
.next:  inc     ebx
        jmp     .try
.none:  mov     esi, v_noldt
        mov     eax, ecx
        mov     ecx, 4
        call    violate
        mov     ax, 8011h
        jmp     fail

; Free descriptor BX: one that 0000h gave and that is not freed yet.
f0001:  mov     eax, [ebp + F_EBX]
        call    ldt_index
        jc      .bad
        cmp     byte [ldt_own + ebx], 0
        je      .bad
        mov     byte [ldt_own + ebx], 0
        mov     dword [ldt + ebx * 8], 0
        mov     dword [ldt + ebx * 8 + 4], 0
        ; Segment registers that hold it are zeroed (DPMI 1.0 does so).
        mov     ecx, 4
        mov     edi, ebp
.seg:   cmp     [edi], ax
        jne     .nseg
        mov     dword [edi], 0
.nseg:  add     edi, 4
        loop    .seg
        jmp     ok
.bad:   mov     esi, v_free
        movzx   eax, ax
        mov     ecx, 4
        jmp     bad

f0003:  mov     word [ebp + F_EAX], 8
        jmp     ok

; Set descriptor BX from ES:EDI: one of the client's, a code or data segment of the
; client's level.
f000C:  mov     eax, [ebp + F_EBX]
        call    ldt_index
        jc      .badsel
        cmp     byte [ldt_own + ebx], 0
        je      .badsel
        mov     ax, [ebp + F_ES]
        mov     esi, [ebp + F_EDI]
        mov     ecx, 8
        xor     dh, dh
        call    check_ptr
        jc      .badbuf
        mov     dx, SEL_FLAT
        mov     fs, dx
        mov     ecx, [fs:eax]
        mov     edx, [fs:eax + 4]
        test    dh, 10h
        jz      .system
        mov     al, dh
        shr     al, 5
        and     eax, 3
        cmp     al, 3
        jne     .level
        mov     [ldt + ebx * 8], ecx
        mov     [ldt + ebx * 8 + 4], edx
        jmp     ok
.badsel:
        mov     esi, v_setsel
        movzx   eax, ax
        mov     ecx, 4
        jmp     bad
.badbuf:
        mov     esi, v_setbuf
        xor     ecx, ecx
        jmp     bad
.system:
        mov     esi, v_system
        xor     ecx, ecx
        jmp     bad
.level: mov     esi, v_level
        mov     ecx, 1
        jmp     bad

; Exception handlers: BL 0-1Fh, CX:EDX.
f0202:  movzx   ebx, byte [ebp + F_EBX]
        cmp     ebx, 20h
        jae     vec_range
        mov     eax, [exc_vec + ebx * 8]
        mov     [ebp + F_EDX], eax
        mov     ax, [exc_vec + ebx * 8 + 4]
        mov     [ebp + F_ECX], ax
        jmp     ok
f0203:  movzx   ebx, byte [ebp + F_EBX]
        cmp     ebx, 20h
        jae     vec_range
        call    handler_ok
        jc      handler_bad
        mov     [exc_vec + ebx * 8], edx
        mov     [exc_vec + ebx * 8 + 4], eax
        jmp     ok
f0204:  movzx   ebx, byte [ebp + F_EBX]
        mov     eax, [int_vec + ebx * 8]
        mov     [ebp + F_EDX], eax
        mov     ax, [int_vec + ebx * 8 + 4]
        mov     [ebp + F_ECX], ax
        jmp     ok
f0205:  movzx   ebx, byte [ebp + F_EBX]
        call    handler_ok
        jc      handler_bad
        mov     [int_vec + ebx * 8], edx
        mov     [int_vec + ebx * 8 + 4], eax
        jmp     ok
vec_range:
        mov     esi, v_range
        mov     eax, ebx
        mov     ecx, 2
        jmp     bad
; handler_ok: CX:EDX of the frame a code selector of the client's and an offset in
; it; EAX the selector, EDX the offset.
handler_ok:
        push    ebx
        mov     ax, [ebp + F_ECX]
        call    sel_code
        jc      .end
        mov     eax, [ebp + F_EDX]
        call    desc_limit
        cmp     eax, edx
        ja      .no
        mov     edx, eax
        movzx   eax, word [ebp + F_ECX]
        clc
.end:   pop     ebx
        ret
.no:    stc
        pop     ebx
        ret
handler_bad:
        mov     esi, v_handler
        movzx   eax, word [ebp + F_EAX]
        mov     ecx, 4
        jmp     bad

; Simulate a real-mode interrupt: BL, BH = 0, CX words from the stack, ES:EDI.
f0300:  cmp     byte [opt_fault], 0
        je      .real
        cmp     byte [exc_seen], 0
        je      .real
        mov     byte [exc_seen], 0
        mov     eax, 0Dh
        mov     [ebp + F_VEC], eax
        mov     dword [ebp + F_ERR], 0
        jmp     exception
.real:  mov     eax, [ebp + F_EBX]
        test    ah, ah
        jz      .bh
        mov     esi, v_bh
        xor     ecx, ecx
        call    violate
.bh:    movzx   ecx, word [ebp + F_ECX]
        mov     esi, v_words
        mov     eax, ecx
        cmp     ecx, MAX_WORDS
        mov     ecx, 4
        ja      bad
        mov     ax, [ebp + F_ES]
        mov     esi, [ebp + F_EDI]
        mov     ecx, RC_SIZE
        mov     dh, 1
        call    check_ptr
        jc      .badbuf
        push    eax
        sub     esp, LOCAL_SIZE
        mov     esi, eax
        mov     edi, esp
        mov     ecx, RC_SIZE
        call    copy_in
        mov     ax, [esp + RC_SS]
        mov     dx, [esp + RC_SP]
        test    ax, ax
        setz    cl
        test    dx, dx
        setz    ch
        cmp     cl, ch
        je      .stack
        mov     esi, v_sssp
        xor     ecx, ecx
        call    violate
        mov     dword [esp + RC_SP], 0
.stack: movzx   ecx, word [ebp + F_ECX]
        jecxz   .call
        mov     ax, [ebp + F_SS]
        mov     esi, [ebp + F_ESP]
        add     ecx, ecx
        xor     dh, dh
        call    check_ptr
        jc      .badwords
        mov     esi, eax
        lea     edi, [esp + 52]
        call    copy_in
.call:  cmp     byte [ebp + F_EBX], 21h
        jne     .go
        cmp     byte [esp + RC_EAX + 1], 4Ch
        jne     .go
        mov     esi, v_end0300
        xor     ecx, ecx
        call    violate
        mov     al, [esp + RC_EAX]
        jmp     terminate
.go:    mov     esi, esp
        mov     bl, [ebp + F_EBX]
        movzx   ecx, word [ebp + F_ECX]
        call    rm_int
        mov     edi, [esp + LOCAL_SIZE]
        mov     esi, esp
        mov     ecx, RC_SIZE
        call    copy_out
        add     esp, LOCAL_SIZE + 4
        jmp     ok
.badwords:
        add     esp, LOCAL_SIZE + 4
        mov     esi, v_wordsbuf
        xor     ecx, ecx
        jmp     bad
.badbuf:
        mov     esi, v_rcbuf
        xor     ecx, ecx
        jmp     bad

; Free memory information at ES:EDI (48 bytes): the largest block, in bytes.
f0500:  mov     ax, [ebp + F_ES]
        mov     esi, [ebp + F_EDI]
        mov     ecx, 48
        mov     dh, 1
        call    check_ptr
        jc      .badbuf
        mov     edi, eax
        call    xms_largest
        mov     dx, SEL_FLAT
        mov     fs, dx
        mov     [fs:edi], eax
        shr     eax, 12
        mov     [fs:edi + 4], eax
        mov     [fs:edi + 8], eax
        mov     ecx, 9
.rest:  mov     dword [fs:edi + 12 + ecx * 4 - 4], -1
        loop    .rest
        jmp     ok
.badbuf:
        mov     esi, v_infobuf
        xor     ecx, ecx
        jmp     bad

; Allocate BX:CX bytes: BX:CX its linear address (page aligned), SI:DI its handle.
f0501:  mov     eax, [ebp + F_EBX]
        shl     eax, 16
        mov     ax, [ebp + F_ECX]
        mov     esi, v_size0
        test    eax, eax
        jz      .bad0
        cmp     dword [xms_entry], 0
        je      .none
        mov     ebx, blocks
.slot:  cmp     dword [ebx], 0
        je      .free
        add     ebx, 16
        cmp     ebx, blocks + MAX_BLOCKS * 16
        jb      .slot
        mov     esi, v_nslots
        xor     ecx, ecx
        call    violate
        jmp     .none
.free:  mov     [ebx + 12], eax                 ; the slot is not in use until it has its handle
        add     eax, 1023
        jc      .none
        shr     eax, 10
        add     eax, 4                          ; room to align to a page
        cmp     eax, 0FFFFh
        ja      .none
        mov     edx, eax
        push    ebx
        mov     ah, 09h
        call    xms_call
        pop     ebx
        cmp     ax, 1
        jne     .none
        mov     [ebx + 4], dx
        push    ebx
        mov     ah, 0Ch
        call    xms_call
        mov     cx, bx
        pop     ebx
        cmp     ax, 1
        jne     .unlocked
        shl     edx, 16
        mov     dx, cx
        add     edx, 0FFFh
        and     edx, 0FFFFF000h
        mov     [ebx + 8], edx
        mov     [ebp + F_ECX], dx
        shr     edx, 16
        mov     [ebp + F_EBX], dx
        inc     dword [handle_gen]
        mov     eax, [handle_gen]
        shl     eax, 4
        or      eax, 80000000h
        mov     ecx, ebx
        sub     ecx, blocks
        shr     ecx, 4
        or      eax, ecx
        mov     [ebx], eax
        mov     [ebp + F_EDI], ax
        shr     eax, 16
        mov     [ebp + F_ESI], ax
        jmp     ok
.unlocked:
        mov     dx, [ebx + 4]
        push    ebx
        mov     ah, 0Ah
        call    xms_call
        pop     ebx
.none:  mov     dword [ebx + 12], 0
        mov     ax, 8013h
        jmp     fail
.bad0:  xor     ecx, ecx
        jmp     bad

; Free the block of handle SI:DI: one that 0501h gave and that is not freed yet.
f0502:  mov     eax, [ebp + F_ESI]
        shl     eax, 16
        mov     ax, [ebp + F_EDI]
        test    eax, eax
        jz      .bad
        mov     ebx, blocks
.find:  cmp     [ebx], eax
        je      .found
        add     ebx, 16
        cmp     ebx, blocks + MAX_BLOCKS * 16
        jb      .find
.bad:   mov     esi, v_handle
        mov     ecx, 8
        call    violate
        mov     ax, 8023h
        jmp     fail
.found: call    block_free
        jmp     ok

; block_free: the slot at EBX unlocked, freed, emptied.
block_free:
        push    ecx
        push    ebx
        mov     dx, [ebx + 4]
        mov     ah, 0Dh
        call    xms_call
        mov     ebx, [esp]
        mov     dx, [ebx + 4]
        mov     ah, 0Ah
        call    xms_call
        pop     ebx
        xor     eax, eax
        mov     [ebx], eax
        mov     [ebx + 4], eax
        mov     [ebx + 8], eax
        mov     [ebx + 12], eax
        pop     ecx
        ret

; xms_largest: EAX the largest block 0501h can give, in bytes.
xms_largest:
        xor     eax, eax
        cmp     dword [xms_entry], 0
        je      .end
        push    ebx
        push    edx
        mov     ah, 08h
        xor     bl, bl
        call    xms_call
        movzx   eax, ax
        sub     eax, 4
        jnc     .kib
        xor     eax, eax
.kib:   shl     eax, 10
        pop     edx
        pop     ebx
.end:   ret

; xms_call: the XMS driver, with the registers as they are, in real mode.
xms_call:
        call    to_rm
        bits    16
        call    far [xms_entry]
        call    to_pm
        bits    32
        ret

; ---- Selectors and pointers ----

; ldt_index: AX an LDT selector of the client's level: EBX its index; CF where not.
ldt_index:
        movzx   ebx, ax
        test    bl, 4
        jz      .no
        mov     dl, bl
        and     dl, 3
        cmp     dl, 3
        jne     .no
        shr     ebx, 3
        cmp     ebx, LDT_N
        jae     .no
        clc
        ret
.no:    stc
        ret

; sel_desc: AX a present code or data selector of level 3 that the client may load
; (its LDT's, or the host's ring-3 ones): EBX its descriptor; CF where not.
sel_desc:
        push    edx
        cmp     ax, SEL_R3CODE
        je      .gdt
        cmp     ax, SEL_R3STACK
        je      .gdt
        call    ldt_index
        jc      .no
        cmp     byte [ldt_own + ebx], 0
        je      .no
        lea     ebx, [ldt + ebx * 8]
        jmp     .check
.gdt:   movzx   ebx, ax
        and     bl, 0F8h
        add     ebx, gdt
.check: mov     dl, [ebx + 5]
        and     dl, 0F0h
        cmp     dl, 0F0h                        ; present, level 3, code or data
        jne     .no
        pop     edx
        clc
        ret
.no:    pop     edx
        stc
        ret

; sel_code: AX a code selector of the client's. sel_stack: a writable data one.
; sel_data: one DS or ES may hold (data, or readable code). EBX the descriptor.
sel_code:
        call    sel_desc
        jc      .end
        test    byte [ebx + 5], 8
        jnz     .end
        stc
.end:   ret
sel_stack:
        call    sel_desc
        jc      .end
        test    byte [ebx + 5], 8
        jnz     .no
        test    byte [ebx + 5], 2
        jnz     .end
.no:    stc
.end:   ret
sel_data:
        call    sel_desc
        jc      .end
        test    byte [ebx + 5], 8
        jz      .end
        test    byte [ebx + 5], 2
        jnz     .end
        stc
.end:   ret

; desc_limit: EDX the byte limit of descriptor EBX. desc_base: EAX its base.
desc_limit:
        movzx   edx, byte [ebx + 6]
        and     dl, 0Fh
        shl     edx, 16
        mov     dx, [ebx]
        test    byte [ebx + 6], 80h
        jz      .end
        shl     edx, 12
        or      edx, 0FFFh
.end:   ret
desc_base:
        mov     eax, [ebx + 2]
        and     eax, 00FFFFFFh
        push    ecx
        movzx   ecx, byte [ebx + 7]
        shl     ecx, 24
        or      eax, ecx
        pop     ecx
        ret

; check_ptr: AX:ESI a buffer of ECX bytes of a data segment of the client's
; (writable where DH is 1): EAX its linear address; CF where it is not.
check_ptr:
        push    ebx
        push    edx
        push    edx
        call    sel_desc
        pop     edx
        jc      .no
        test    byte [ebx + 5], 8 | 4           ; code, or expanding down
        jnz     .no
        test    dh, dh
        jz      .read
        test    byte [ebx + 5], 2
        jz      .no
.read:  call    desc_limit
        mov     eax, esi
        add     eax, ecx
        jc      .no
        dec     eax
        cmp     eax, edx
        ja      .no
        call    desc_base
        add     eax, esi
        pop     edx
        pop     ebx
        clc
        ret
.no:    pop     edx
        pop     ebx
        stc
        ret

; check_segs: the frame's CS and SS must be loadable; DS, ES, FS and GS that are no
; longer (their descriptor changed or freed) are recorded and zeroed.
check_segs:
        mov     ax, [ebp + F_CS]
        call    sel_code
        jc      .cs
        mov     ax, [ebp + F_SS]
        call    sel_stack
        jc      .cs
        xor     ecx, ecx
.seg:   mov     ax, [ebp + ecx * 4]
        test    ax, 0FFFCh
        jz      .null
        call    sel_data
        jnc     .next
        mov     esi, v_seg
        push    ecx
        movzx   eax, ax
        mov     ecx, 4
        call    violate
        pop     ecx
.null:  mov     dword [ebp + ecx * 4], 0
.next:  inc     ecx
        cmp     ecx, 4
        jb      .seg
        ret
.cs:    mov     esi, v_csss
        movzx   eax, ax
        mov     ecx, 4
        call    violate
        mov     al, 255
        jmp     terminate

; copy_in: ECX bytes from linear ESI to the host's EDI. copy_out: from the host's
; ESI to linear EDI.
copy_in:
        push    ds
        mov     ax, SEL_FLAT
        mov     ds, ax
        rep     movsb
        pop     ds
        ret
copy_out:
        push    es
        mov     ax, SEL_FLAT
        mov     es, ax
        rep     movsb
        pop     es
        ret

; ---- The account ----

; violate: a rule broken: the text ESI and, where ECX is not 0, the low ECX hex
; digits of EAX (ECX = -1: EAX in decimal). vappend: more of the same entry.
violate:
        pushad
        inc     dword [st_viol]
        mov     edi, [viol_len]
        test    edi, edi
        jz      .first
        cmp     edi, VIOL_MAX - 100
        jae     vappend.full
        mov     word [viol_text + edi], '; '
        add     edi, 2
        mov     [viol_len], edi
.first: popad
vappend:
        pushad
        mov     edi, [viol_len]
        cmp     edi, VIOL_MAX - 100
        jae     .full
        add     edi, viol_text
.str:   lodsb
        test    al, al
        jz      .num
        stosb
        jmp     .str
.num:   jecxz   .done
        test    ecx, ecx
        js      .dec
        mov     edx, [esp + 28]                 ; EAX
        mov     ebx, ecx
        shl     ecx, 2
        ror     edx, cl
        mov     ecx, ebx
.dig:   rol     edx, 4
        mov     al, dl
        and     al, 0Fh
        add     al, '0'
        cmp     al, '9'
        jbe     .put
        add     al, 7
.put:   stosb
        loop    .dig
        mov     al, 'h'
        stosb
        jmp     .done
.dec:   mov     eax, [esp + 28]
        mov     ebx, 10
        xor     ecx, ecx
.div:   xor     edx, edx
        div     ebx
        push    edx
        inc     ecx
        test    eax, eax
        jnz     .div
.out:   pop     eax
        add     al, '0'
        stosb
        loop    .out
.done:  sub     edi, viol_text
        mov     [viol_len], edi
.full:  popad
        ret

v_blocks    db 'memory blocks not freed by the end: ', 0
v_sels      db 'descriptors not freed by the end: ', 0
v_excs      db 'exception handlers not put back by the end: ', 0
v_ints      db 'interrupt vectors not put back by the end: ', 0
v_priv      db 'the host', 39, 's private data was overwritten', 0
v_hostfault db 'a fault in the host: exception ', 0
v_at        db ' at ', 0
v_colon     db ':', 0
v_deep      db 'exceptions nested too deep: ', 0
v_unhandled db 'an exception with no handler of the client', 39, 's: ', 0
v_excstack  db 'an exception handler returned on a stack not its frame', 39, 's', 0
v_excsel    db 'an exception handler returned to a CS or SS not the client', 39, 's', 0
v_default   db 'a default handler of the host was jumped to', 0
v_stack     db 'int 21h with no room on the client', 39, 's stack', 0
v_int21     db 'int 21h from protected mode, reflected without segment registers: AH=', 0
v_cbret     db 'the Ctrl-C callback', 39, 's return stub run out of turn', 0
v_func      db 'int 31h function not served: AX=', 0
v_cx0       db '0000h with CX=0', 0
v_noldt     db '0000h: no room in the LDT for ', 0
v_free      db '0001h: a selector 0000h did not give, or freed already: ', 0
v_setsel    db '000Ch: a selector not the client', 39, 's: ', 0
v_setbuf    db '000Ch: ES:EDI not 8 readable bytes', 0
v_system    db '000Ch: a system descriptor', 0
v_level     db '000Ch: a descriptor of another level than the client', 39, 's: DPL ', 0
v_range     db '0202h/0203h: not an exception number: ', 0
v_handler   db 'a handler address not code of the client', 39, 's: ', 0
v_bh        db '0300h with BH not 0', 0
v_words     db '0300h: more stack words than served: ', 0
v_rcbuf     db '0300h: ES:EDI not a writable call structure', 0
v_sssp      db '0300h: only one of SS and SP is 0', 0
v_wordsbuf  db '0300h: CX words not on the client', 39, 's stack', 0
v_end0300   db 'the end through 0300h (int 21h AH=4Ch in real mode) rather than from protected mode', 0
v_infobuf   db '0500h: ES:EDI not 48 writable bytes', 0
v_size0     db '0501h with size 0', 0
v_nslots    db '0501h: more blocks than this host keeps', 0
v_handle    db '0502h: a handle not held (never given, or freed already): ', 0
v_seg       db 'a segment register held a selector no longer valid: ', 0
v_csss      db 'CS or SS not loadable: ', 0

; ---- Installation and the check (run once, kept with the rest) -----------------

        bits    16
install:
        cld
        mov     si, 81h
.skip:  lodsb
        cmp     al, ' '
        je      .skip
        cmp     al, '/'
        jne     .install
        lodsb
        and     al, 0DFh
        cmp     al, 'C'
        je      check
        cmp     al, 'F'
        jne     .install
        mov     byte [arg_fault], 1
.install:
        smsw    ax
        test    al, 1
        mov     si, m_v86
        jnz     say_fail
        mov     ax, 0DA50h
        int     2Fh
        cmp     ax, 'DH'
        mov     si, m_twice
        je      say_fail
        push    cs
        pop     es
        mov     di, resident_data
        mov     cx, resident_data_end - resident_data
        xor     al, al
        rep     stosb
        mov     di, bss
        mov     cx, bss_end - bss
        rep     stosb
        mov     al, [arg_fault]
        mov     [opt_fault], al
        mov     ax, 4300h
        int     2Fh
        cmp     al, 80h
        jne     .tables
        push    es
        mov     ax, 4310h
        int     2Fh
        mov     [xms_entry], bx
        mov     [xms_entry + 2], es
        pop     es
.tables:
        mov     [rm_far + 2], cs
        xor     ebx, ebx
        mov     bx, cs
        shl     ebx, 4
        mov     si, gdt_based
.base:  lodsw
        test    ax, ax
        jz      .based
        mov     di, ax
        lodsw
        movzx   eax, ax
        add     eax, ebx
        mov     [di + 2], ax
        shr     eax, 16
        mov     [di + 4], al
        mov     [di + 7], ah
        jmp     .base
.based: lea     eax, [ebx + gdt]
        mov     [gdtr + 2], eax
        lea     eax, [ebx + idt]
        mov     [pm_idtr + 2], eax
        mov     di, idt
        mov     dx, vec_stubs
        mov     cx, IDT_N
.gate:  mov     [di], dx
        mov     word [di + 2], SEL_CODE32
        mov     word [di + 4], 8E00h
        add     dx, STUB_SIZE
        add     di, 8
        loop    .gate
        mov     si, r3_gates
.r3:    lodsb
        test    al, al
        jz      .tss
        movzx   di, al
        shl     di, 3
        mov     word [idt + di + 4], 0EE00h
        jmp     .r3
.tss:   mov     dword [tss + 4], host_stack_top
        mov     word [tss + 8], SEL_DATA
        mov     word [tss + 66h], 104
        mov     byte [tss + TSS_SIZE - 1], 0FFh
        mov     ax, 352Fh
        int     21h
        mov     [old2f], bx
        mov     [old2f + 2], es
        mov     ax, 252Fh
        mov     dx, rm_int2f
        int     21h
        mov     si, m_resident
        call    say
        mov     dx, (bss_end - start + 100h + 15) / 16
        mov     ax, 3100h
        int     21h

; GDT entries whose base is the host's segment plus an offset; vectors that ring 3
; may call.
gdt_based:
        dw      gdt + SEL_CODE32, 0
        dw      gdt + SEL_DATA, 0
        dw      gdt + SEL_CODE16, 0
        dw      gdt + SEL_DATA16, 0
        dw      gdt + SEL_TSS, tss
        dw      gdt + SEL_LDT, ldt
        dw      gdt + (SEL_R3CODE & ~7), 0
        dw      gdt + (SEL_R3STACK & ~7), 0
        dw      0
r3_gates db     21h, 30h, 31h, 32h, 34h, 35h, 0
arg_fault db    0

; The check: the account of the runs since the last one, then a fresh account.
check:  mov     ax, 0DA50h
        int     2Fh
        cmp     ax, 'DH'
        mov     si, m_absent
        jne     say_fail
        mov     [res_seg], es
        mov     di, line
        mov     si, m_fail
        call    put
        cmp     byte [es:active], 0
        mov     si, m_active
        jne     .fail
        mov     si, [es:refused]
        test    si, si
        jnz     .fail
        cmp     dword [es:st_viol], 0
        jne     .viols
        cmp     dword [es:st_clients], 0
        mov     si, m_none
        je      .fail
        mov     di, line
        mov     si, m_ok
        call    put
        mov     eax, [es:st_clients]
        call    put_dec
        mov     si, m_clients
        call    put
        mov     eax, [es:st_calls]
        call    put_dec
        mov     si, m_calls
        call    put
        xor     bl, bl
        jmp     .out
.viols: push    ds
        push    es
        pop     ds
        mov     si, viol_text
        mov     cx, [viol_len]
        push    cs
        pop     es
        rep     movsb
        pop     ds
        jmp     .end
.fail:  call    put
.end:   mov     bl, 1
.out:   mov     es, [res_seg]
        xor     eax, eax
        mov     [es:st_clients], eax
        mov     [es:st_calls], eax
        mov     [es:st_viol], eax
        mov     [es:viol_len], eax
        mov     [es:refused], ax
        push    cs
        pop     es
        mov     ax, 0A0Dh
        stosw
        mov     cx, di
        sub     cx, line
        mov     dx, line
        mov     ah, 40h
        push    bx
        mov     bx, 1
        int     21h
        pop     ax
        mov     ah, 4Ch
        int     21h
res_seg dw      0

; say: the line SI on standard output. say_fail: the same, then the end with 1.
say_fail:
        call    say
        mov     ax, 4C01h
        int     21h
say:    push    cs
        pop     es
        mov     di, line
        call    put
        mov     ax, 0A0Dh
        stosw
        mov     cx, di
        sub     cx, line
        mov     dx, line
        mov     ah, 40h
        mov     bx, 1
        int     21h
        ret

; put: the string SI at CS:DI. put_dec: EAX in decimal at CS:DI.
put:    lodsb
        test    al, al
        jz      .end
        mov     [cs:di], al
        inc     di
        jmp     put
.end:   ret
put_dec:
        mov     ebx, 10
        xor     cx, cx
.div:   xor     edx, edx
        div     ebx
        push    dx
        inc     cx
        test    eax, eax
        jnz     .div
.out:   pop     ax
        add     al, '0'
        mov     [cs:di], al
        inc     di
        loop    .out
        ret

m_v86       db 'DPMIHOST: the CPU is not in real mode; this test host needs it there.', 0
m_twice     db 'DPMIHOST: already resident.', 0
m_resident  db 'DPMIHOST: resident, a DPMI 0.9 host for 32-bit clients.', 0
m_absent    db 'FAIL: the DPMI test host is not resident', 0
m_fail      db 'FAIL: ', 0
m_active    db 'a client is still running', 0
m_none      db 'no DPMI client ran since the last check', 0
m_ok        db 'ok: ', 0
m_clients   db ' client(s), ', 0
m_calls     db ' int 31h calls served, nothing held', 0
r_busy      db 'a mode switch while a client runs', 0
r_16bit     db 'a mode switch for a 16-bit client (AX bit 0 clear)', 0
r_priv      db 'the mode switch with ES not a block of the client', 39, 's of the private data', 39, 's size', 0

; ---- Resident data (zeroed at installation) ----------------------------------

        align   8
gdt:    dq      0
        dw      0FFFFh, 0, 9A00h, 0040h         ; SEL_CODE32
        dw      0FFFFh, 0, 9200h, 0040h         ; SEL_DATA
        dw      0FFFFh, 0, 9200h, 00CFh         ; SEL_FLAT
        dw      0FFFFh, 0, 9A00h, 0000h         ; SEL_CODE16
        dw      0FFFFh, 0, 9200h, 0000h         ; SEL_DATA16
        dw      TSS_SIZE - 1, 0, 8900h, 0000h   ; SEL_TSS
        dw      LDT_N * 8 - 1, 0, 8200h, 0000h  ; SEL_LDT
        dw      0FFFFh, 0, 0FA00h, 0040h        ; SEL_R3CODE
        dw      0FFFFh, 0, 0F200h, 0040h        ; SEL_R3STACK
TSS_SIZE equ 104 + IOMAP_PORTS / 8 + 1

        align   16
resident_data:
active      db  0
cb_depth    db  0
fault_depth db  0
exit_code   db  0
opt_fault   db  0
exc_seen    db  0
c_ds        dw  0
c_es        dw  0
c_ss        dw  0
c_sp        dw  0
c_ret       dd  0
c_esp32     dd  0
c_eip32     dd  0
client_psp  dw  0
client_env  dw  0
refused     dw  0                       ; the text of a refused switch, or 0
handle_gen  dd  0
st_clients  dd  0
st_calls    dd  0
st_viol     dd  0
viol_len    dd  0
resident_data_end:

        align   16
bss:
        absolute bss
idt         resb IDT_N * 8
tss         resb TSS_SIZE
        alignb  4
ldt         resb LDT_N * 8
ldt_own     resb LDT_N
exc_vec     resb 32 * 8                 ; offset, selector
int_vec     resb 256 * 8
blocks      resb MAX_BLOCKS * 16        ; handle, XMS handle, linear, size
viol_text   resb VIOL_MAX
        alignb  16
host_stack  resb 8192
host_stack_top:
exc_stack   resb 4096
exc_stack_top:
cb_stack    resb 2048
cb_stack_top:
line        equ host_stack              ; the check's line, in its own copy
bss_end:

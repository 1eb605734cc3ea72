# VEXTWAIT.COM, the DOS program VEXT.BAT waits with:  VEXTWAIT SECONDS FILE
# Tries to open FILE at every tick of the PC's clock (18.2 a second, idle in
# between) until it opens or SECONDS have passed. Ends with the number that the
# file begins with as its exit code (the tool's exit code), or 255 when the time
# ran out. Opening by name sees a file that the machine outside the emulator made,
# where a directory search (DOSBox's IF EXIST) may not yet.
#
# Built with GNU as and ld, as samples/VEXTWAIT.COM is:
#   as --32 -o vextwait.o vextwait.s
#   ld -m elf_i386 -Ttext=0x100 --oformat=binary -o VEXTWAIT.COM vextwait.o
        .code16
        .text
        .globl _start
_start:
        cld
        mov     $0x81, %si              # the command tail, ended by CR
        xor     %cx, %cx                # seconds
1:      lodsb
        cmp     $' ', %al
        je      1b
2:      cmp     $'0', %al               # the seconds
        jb      3f
        cmp     $'9', %al
        ja      3f
        sub     $'0', %al
        xor     %ah, %ah
        xchg    %ax, %cx
        mov     $10, %dx
        mul     %dx
        add     %ax, %cx
        lodsb
        jmp     2b
3:      cmp     $' ', %al               # blanks before the name
        jne     4f
        lodsb
        jmp     3b
4:      lea     -1(%si), %dx            # the name, ended with a 0 in place of
5:      cmp     $' ', %al               # the blank or CR after it
        jbe     6f
        lodsb
        jmp     5b
6:      movb    $0, -1(%si)
        mov     %cx, %ax                # ticks to wait: seconds * 18.2
        mov     $18, %bp
        push    %dx
        mul     %bp
        mov     %ax, %bp
        mov     %cx, %ax
        xor     %dx, %dx
        mov     $5, %cx
        div     %cx
        add     %ax, %bp
        pop     %dx
        xor     %ax, %ax
        mov     %ax, %es
        mov     %es:0x46c, %di          # the BIOS tick count, low word
        xor     %bx, %bx                # ticks seen
7:      mov     $0x3d00, %ax            # open for reading
        int     $0x21
        jnc     9f
        sti
        hlt
        mov     %es:0x46c, %ax
        cmp     %ax, %di
        je      7b
        mov     %ax, %di
        inc     %bx
        cmp     %bp, %bx
        jb      7b
        mov     $0x4cff, %ax
        int     $0x21
9:      mov     %ax, %bx                # read the code's digits, close
        mov     $0x3f, %ah
        mov     $3, %cx
        mov     $digits, %dx
        int     $0x21
        jc      11f
        mov     %ax, %cx
        mov     $0x3e, %ah
        int     $0x21
        mov     $digits, %si
        xor     %ax, %ax
10:     jcxz    12f
        mov     (%si), %bl
        sub     $'0', %bl
        cmp     $9, %bl
        ja      12f
        mov     $10, %dl
        mul     %dl
        add     %bl, %al
        inc     %si
        dec     %cx
        jmp     10b
11:     mov     $0xff, %al
12:     mov     $0x4c, %ah
        int     $0x21
digits: .byte   0, 0, 0, 0

/* The program's header (offset 0 of the image; the start-up reads the first half and
   fills the second) and its entry. The start-up enters with the flat segments loaded,
   ESP at the top of the program's memory and the direction flag clear. */
        .section .vxheader, "aw"
        .globl  vx32_header
vx32_header:
        .ascii  "VX32"
        .long   _start
        .long   __image_end
        .long   __bss_end
        .long   VX_STACK_SIZE
        .long   VX_MIN_HEAP
        .long   VX_MAX_MEMORY
        .long   vx_fail_entry
        .fill   32, 1, 0

        .text
        .globl  _start
_start:
        cld
        xorl    %ebp, %ebp
        andl    $-16, %esp
        call    vx_start
1:      hlt
        jmp     1b

/* After a CPU exception in the program's code the start-up comes here, on a fresh
   stack, with EAX the exception's number and EDX where it happened. */
        .globl  vx_fail_entry
vx_fail_entry:
        cld
        pushl   %edx
        pushl   %eax
        call    vx_fail
2:      hlt
        jmp     2b

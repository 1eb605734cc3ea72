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
        .long   0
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

/* The DOS program: one flat image from address 0, the header first. The start-up
   copies it up to __image_end and clears what follows to __bss_end. */
ENTRY(_start)
SECTIONS
{
  . = 0;
  .vxheader : { KEEP(*(.vxheader)) }
  .text : { *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) *(.gcc_except_table .gcc_except_table.*) }
  .eh_frame : {
    __eh_frame_start = .;
    KEEP(*(.eh_frame))
    LONG(0)  /* the end of the frames, for the unwinder */
  }
  .data : ALIGN(16) {
    *(.data .data.*) *(.got .got.plt)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    KEEP(*(SORT_BY_INIT_PRIORITY(.ctors.*)))
    KEEP(*(.ctors))
    __init_array_end = .;
    /* Inside the section, so that the binary file holds the padding too. */
    . = ALIGN(16);
    __image_end = .;
  }
  .bss : { *(.bss .bss.*) *(COMMON) }
  . = ALIGN(16);
  __bss_end = .;
  /DISCARD/ : { *(.comment) *(.note .note.*) *(.fini_array*) *(.dtors*) *(.init) *(.fini) }
}

/* A .COM program: loaded at offset 100h of its segment, code and data in
   one run, then the zeroed storage; the stack is at the top of the segment. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

SECTIONS {
  . = 0x100;
  .image : SUBALIGN(1) {
    KEEP(*(.start.cpu))
    KEEP(*(.start))
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
  }
  .bss (NOLOAD) : SUBALIGN(1) {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  /* The stack grows down from the top of the segment; vesk-mod keeps its
     copy of the image there (9 KB): 11 KB measured at the deepest. */
  __stack_reserve = 0x4000;
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}

ASSERT(__bss_end <= 0x10000 - __stack_reserve, "the program leaves no room for its stack")

/* A .COM program: loaded at offset 100h of its segment, code and data in
   one run, then the zeroed storage; the stack is at the top of the segment. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

SECTIONS {
  . = 0x100;
  .image : SUBALIGN(1) {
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
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}

/* The DOS vesk, unpacked: a .COM program at offset 100h. Right after its
   code and data the start-up code of the packed vesk.com puts the rule bytes
   of the file (platform/dos/unpack.S): the colours, file bytes 141-195,
   then the type texts, file bytes 7785-7860 (counted from 1). */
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
  .rules (NOLOAD) : {
    __own_rules = .;
    . += 55 + 76;
  }
  .bss (NOLOAD) : SUBALIGN(1) {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  /* The stack grows down from the top of the segment; vesk keeps its
     records there (about 31 KB) and, while it reads its rules, a copy of
     the image (9 KB): 43 KB measured at the deepest. */
  __stack_reserve = 0xB000;
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}

ASSERT(__own_rules == 0x100 + SIZEOF(.image), "the rule bytes must follow the program")
ASSERT(__bss_end <= 0x10000 - __stack_reserve, "the program leaves no room for its stack")

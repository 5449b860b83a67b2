/* The DOS vesk, unpacked: a .COM program at offset 100h. Right after its
   code and data the start-up code of the packed vesk.com puts the two rule
   windows of the file (platform/dos/unpack.S): the colours, then the type
   texts, as rule_windows.inc (from common/patch_layout.h) places them. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
INCLUDE rule_windows.inc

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
    . += colour_window_length + type_text_window_length;
  }
  .bss (NOLOAD) : SUBALIGN(1) {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  /* The stack grows down from the top of the segment; while vesk reads its
     rules it holds a copy of the image there (9 KB): 12 KB measured at the
     deepest when the records (about 31 KB, now in .bss) were there too. */
  __stack_reserve = 0x4000;
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}

ASSERT(__own_rules == 0x100 + SIZEOF(.image), "the rule bytes must follow the program")
ASSERT(__bss_end <= 0x10000 - __stack_reserve, "the program leaves no room for its stack")

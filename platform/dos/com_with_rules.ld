/* The DOS vesk: a .COM program whose image keeps the ten file-type rules at
   the positions PatchLayout gives (file bytes 141-195 and 7785-7860,
   counted from 1; a file byte p is at offset FFh + p). Code and data flow
   around the two windows, so the program as it runs finds its rules where
   the file holds them. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)

MEMORY {
  head   (rwx) : ORIGIN = 0x100,        LENGTH = 140
  middle (rwx) : ORIGIN = 0x100 + 195,  LENGTH = 7784 - 195
  rest   (rwx) : ORIGIN = 0x100 + 7860, LENGTH = 0x10000 - 0x100 - 7860
}

SECTIONS {
  .head : SUBALIGN(1) {
    KEEP(*(.start))
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
  } > head
  .middle : SUBALIGN(1) {
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
  } > middle
  .rest : SUBALIGN(1) {
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
  } > rest
  .bss (NOLOAD) : SUBALIGN(1) {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  } > rest
  /* The stack grows down from the top of the segment; vesk keeps its
     records there (about 31 KB) and, while it reads its rules, a copy of
     the image (9 KB). */
  __stack_reserve = 0xA800;
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}

ASSERT(__bss_end <= 0x10000 - __stack_reserve, "the program leaves no room for its stack")

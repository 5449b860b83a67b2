/* The start of the packed vesk.com (platform/dos/unpack.S): the file's
   check, the processor check and the code that runs from the file as loaded
   lie before the first rule window, the rest of the start after it; the packed program follows
   (tools/pack_image.cpp), the last two words are the packer's. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(_start)
INCLUDE rule_windows.inc

SECTIONS {
  . = 0x100;
  .image : SUBALIGN(1) {
    KEEP(*(.start.check))
    KEEP(*(.start.cpu))
    KEEP(*(.start))
    ASSERT(ABSOLUTE(.) <= 0x100 + colour_window, "the start runs into the first rule window");
    /* Counted from the section's start, file offset 0. */
    . = colour_window + colour_window_length;
    KEEP(*(.start.rest))
    *(.rodata .rodata.*)
    KEEP(*(.start.end))
  } =0
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.debug*) }
}

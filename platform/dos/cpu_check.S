// The first bytes of both DOS programs (vesk-mod.com, and the start of the
// packed vesk.com): the code the compiler makes is 386 code, so an older
// processor gets a line and the program ends with exit code 1. All that an
// 8086 or a 286 runs here is 8086 code with short jumps: a near conditional
// jump begins with 0Fh, which is POP CS on an 8086 and no instruction on a
// 286. An 8086 keeps flag bits 12-15 set, a 286 (in real mode) keeps them
// clear; only a 386 takes both. Falls through into _start.
        .code16
        .section .start.cpu, "ax"
        pushfw
        popw    %ax
        andb    $0x0f, %ah
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andb    $0xf0, %ah
        cmpb    $0xf0, %ah
        je      1f
        orb     $0xf0, %ah
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        testb   $0xf0, %ah
        jnz     2f
1:      movw    $needs386, %dx
// DX: a line ending in $, shown before the program ends with exit code 1.
        .globl  refuse
refuse:
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4c01, %ax
        int     $0x21
2:

        .section .rodata.cpu, "a"
needs386:
        .ascii  "This program needs a 386 or later\r\n$"

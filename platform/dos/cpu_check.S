// The first bytes of a .COM program that is not packed (vesk-mod.com; the
// packed vesk.com has this check in its unpacking start): the code the
// compiler makes is 386 code, so an older processor gets a line and the
// program ends. An 8086 keeps flag bits 12-15 set, a 286 (in real mode)
// keeps them clear; only a 386 takes both. Falls through into _start.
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
        movb    $0x09, %ah
        int     $0x21
        ret
needs386:
        .ascii  "This program needs a 386 or later\r\n$"
2:

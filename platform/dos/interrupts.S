// One routine per software interrupt the backend calls: the registers are
// loaded from a DosRegisters record, the interrupt runs, and the record gets
// the registers and flags it left. DS stays the program's segment.
        .code16gcc

// Record offsets, as in interrupts.h.
        .set AX_, 0
        .set BX_, 2
        .set CX_, 4
        .set DX_, 6
        .set SI_, 8
        .set DI_, 10
        .set ES_, 12
        .set FLAGS_, 14

.macro INTERRUPT number, name
        .section .text.\name, "ax"
        .globl \name
\name:
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushl   %ebp
        pushw   %es
        pushl   %eax
        movl    %eax, %esi
        movw    ES_(%si), %es
        movw    AX_(%si), %ax
        movw    BX_(%si), %bx
        movw    CX_(%si), %cx
        movw    DX_(%si), %dx
        movw    DI_(%si), %di
        movw    SI_(%si), %si
        int     $\number
        pushfw
        pushw   %si
        // Some BIOSes change BP in their video calls: the record's address
        // comes back from the stack.
        movl    4(%esp), %esi
        popw    SI_(%si)
        popw    FLAGS_(%si)
        movw    %ax, AX_(%si)
        movw    %bx, BX_(%si)
        movw    %cx, CX_(%si)
        movw    %dx, DX_(%si)
        movw    %di, DI_(%si)
        movw    %es, ES_(%si)
        popl    %eax
        popw    %es
        popl    %ebp
        popl    %edi
        popl    %esi
        popl    %ebx
        ret
.endm

        INTERRUPT 0x10, videoInterrupt
        INTERRUPT 0x16, keyboardInterrupt
        INTERRUPT 0x21, dosInterrupt

// EXEC (4B00h): DS:DX the program's name (EAX), ES:BX the parameter block
// (EDX). DOS 2 keeps no register across it, not even SS:SP. Gives 0 when the
// program ran, else the DOS error code.
        .section .text.dosExec, "ax"
        .globl dosExec
dosExec:
        pushl   %ebx
        pushl   %esi
        pushl   %edi
        pushl   %ebp
        pushw   %ds
        pushw   %es
        movl    %esp, %cs:savedStack
        movw    %dx, %bx
        movw    %ax, %dx
        pushw   %ds
        popw    %es
        movw    $0x4b00, %ax
        int     $0x21
        movw    %cs, %bx
        movw    %bx, %ss
        movl    %cs:savedStack, %esp
        jc      1f
        xorw    %ax, %ax
1:      popw    %es
        popw    %ds
        movzwl  %ax, %eax
        popl    %ebp
        popl    %edi
        popl    %esi
        popl    %ebx
        ret

        .section .bss.savedStack, "aw", @nobits
savedStack:
        .skip 4

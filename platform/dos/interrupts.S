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
// program ran, else the DOS error code. The interpreter runs with DOS's
// Ctrl-Break and critical-error handlers (it sets its own), and what it
// leaves of the video mode must be an 80-column text mode for vesk.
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
        pushw   %ax
        pushw   %dx
        // As the program segment prefix kept them at the start.
        movw    $0x2523, %ax
        ldsw    0x0e, %dx
        int     $0x21
        pushw   %cs
        popw    %ds
        movw    $0x2524, %ax
        ldsw    0x12, %dx
        int     $0x21
        pushw   %cs
        popw    %ds
        popw    %bx
        popw    %dx
        pushw   %ds
        popw    %es
        movw    $0x4b00, %ax
        int     $0x21
        movw    %cs, %bx
        movw    %bx, %ss
        movl    %cs:savedStack, %esp
        jc      1f
        xorw    %ax, %ax
1:      pushw   %ax
        call    installHandlers
        // An EGA's or VGA's 43 or 50 rows are mode 3 too, and stay.
        movb    $0x0f, %ah
        int     $0x10
        andb    $0x7f, %al // bit 7: the screen was not cleared
        cmpb    $80, %ah
        jne     2f
        cmpb    $7, %al
        je      3f
        orb     $1, %al
        cmpb    $3, %al
        je      3f
        // Mode 3, or 7 where the adapter is a monochrome one.
2:      movw    $0x40, %ax
        movw    %ax, %es
        movw    $3, %ax
        cmpb    $0xb4, %es:0x63
        jne     4f
        movb    $7, %al
4:      int     $0x10
3:      popw    %ax
        popw    %es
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


// Vesk's own Ctrl-Break (23h) and critical-error (24h) handlers. DOS puts
// back the ones it had from the program segment prefix when vesk ends.
        .section .text.installHandlers, "ax"
        .globl installHandlers
installHandlers:
        movw    $0x2523, %ax
        movw    $keepRunning, %dx
        int     $0x21
        movw    $0x2524, %ax
        movw    $answerFail, %dx
        int     $0x21
        ret

// A critical error in one of vesk's own calls fails that call, which then
// gives its neutral result: no "Abort, Retry, Fail?" over the screen, no end
// without the screen put back. Where DOS does not offer Fail (AH bit 3;
// before DOS 3.1) the error is ignored rather than the program aborted.
        .globl answerFail
answerFail:
        movb    $3, %al
        testb   $0x08, %ah
        jnz     keepRunning
        movb    $0, %al
// Ctrl-Break in a DOS call: the call goes on.
        .globl keepRunning
keepRunning:
        iretw

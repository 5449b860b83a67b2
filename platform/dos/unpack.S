// The start of the DOS vesk.com: checks the file's CRC, then (after the
// processor check, platform/dos/cpu_check.S) the memory and the file's
// length, unpacks the program over itself and runs it. The file is copied
// 32 KB higher in the program's own 64 KB segment and unpacked from there
// to offset 100h; then the bytes of the two rule windows, which the packed
// stream flows around, go from the copy to just after the unpacked program,
// where it takes the rules the file holds (platform/dos/vesk.ld).
// The format is the one tools/lz_pack.h describes. platform/dos/unpack.ld
// puts the CRC check, the processor check and .start before the first rule
// window and the rest after it. All that runs after the processor check
// may be 386 code.
#include "rule_windows.inc"
        .code16
        .set WINDOW1, 0x100 + colour_window
        .set WINDOW1_LENGTH, colour_window_length
        .set WINDOW2, 0x100 + type_text_window
        .set WINDOW2_LENGTH, type_text_window_length
        .set IMAGE_SIZE, image_size
        // In paragraphs: the copy lies above the unpacked program, below the
        // probabilities and the stack (tools/pack_image.cpp keeps the
        // program below it).
        .set COPY_DISTANCE, 0x800
        // The decoder's probabilities (tools/lz_pack.h), a double word each
        // (for IMUL; the upper word stays 0), from F000h of the program's
        // segment:
        //   0, 4      "copy" after a literal, after a copy
        //   8         "same distance"
        //   100h+8k   "more" k of a length, 104h+8j its bit j
        //   200h+8k   "more" k of a distance
        //   300h      where the next literal ends (the literals run backwards)
        //   302h      the last distance
        .set PROBABILITIES, 0xF00
        .set PROBABILITY_BYTES, 0x300
        .set LITERAL_AT, 0x300
        .set DISTANCE_AT, 0x302

        // A damaged file must not be unpacked: one bad byte spreads through
        // the whole program. Its CRC-16 (reflected, polynomial A001h, from
        // 0) over every byte but the rule windows, which vesk-mod changes,
        // and the last two, is in those two (tools/pack_image.cpp). A byte
        // at a time: the table's entry for x is x << 6 ^ x << 7, and C001h
        // when x has an odd number of bits. This comes first, before even
        // the processor check, so that as few bytes as can be run before
        // they are checked; it is 8086 code for that check's sake.
        .section .start.check, "ax"
        cld
        xorw    %bx, %bx
        movw    $0x100, %si
        movw    $runs, %di
1:      movw    (%di), %cx
2:      lodsb
        xorb    %bl, %al
        movb    %bh, %bl
        movb    $0, %bh
        jpe     3f
        xorw    $0xc001, %bx
3:      movb    %al, %ah
        movb    $0, %al
        shrw    %ax
        xorw    %ax, %bx
        shrw    %ax
        xorw    %ax, %bx
        loop    2b
        addw    2(%di), %si
        addw    $4, %di
        cmpw    $runsEnd, %di
        jb      1b
        movw    $damaged, %dx
        cmpw    (%si), %bx
        je      4f
        // refuse is in another section: a conditional jump there would be
        // a near one, which an 8086 does not know.
        jmp     refuse
4:      // On into the processor check (platform/dos/cpu_check.S).

        .section .start, "ax"
        .globl _start
_start:
        // The whole segment is the program's (offset 2 of the program
        // segment prefix: the end of its memory).
        movw    %cs, %ax
        addw    $0x1000, %ax
        movw    $needsMemory, %dx
        cmpw    0x2, %ax
        ja      refuse
        jmp     checked

// What the CRC takes: bytes, then bytes left out after them.
runs:
        .word   WINDOW1 - 0x100, WINDOW1_LENGTH
        .word   WINDOW2 - WINDOW1 - WINDOW1_LENGTH, WINDOW2_LENGTH
        .word   0x100 + IMAGE_SIZE - 2 - WINDOW2 - WINDOW2_LENGTH, 0
runsEnd:

        .section .start.rest, "ax"
checked:
        // Bytes after the image are damage too: the file DOS 3 and later
        // name after the environment must be the image's length.
        movw    0x2c, %es
        xorw    %di, %di
        xorb    %al, %al
        cmpb    %al, %es:(%di)
        je      2f
        movw    $0xffff, %cx
1:      repne scasb
        jne     2f
        scasb
        jne     1b
        cmpw    $1, %es:(%di)
        jne     2f
        leaw    2(%di), %dx
        pushw   %es
        popw    %ds
        movw    $0x3d00, %ax
        int     $0x21
        pushw   %cs
        popw    %ds
        jc      2f
        xchgw   %ax, %bx
        movw    $0x4202, %ax
        xorw    %cx, %cx
        xorw    %dx, %dx
        int     $0x21
        xchgw   %ax, %si
        movw    %dx, %di
        movb    $0x3e, %ah
        int     $0x21
        movw    $damaged, %dx
        cmpw    $IMAGE_SIZE, %si
        jne     refuse
        testw   %di, %di
        jnz     refuse
2:
        movw    %cs, %ax
        addw    $COPY_DISTANCE, %ax
        movw    %ax, %es
        movw    $0x100, %si
        movw    %si, %di
        movw    $(IMAGE_SIZE + 1) / 2, %cx
        rep movsw
        pushw   %es
        pushw   $unpack
        lret

unpack:
        movw    %cs, %ax
        subw    $COPY_DISTANCE, %ax
        movw    %ax, %es
        addw    $PROBABILITIES, %ax
        movw    %ax, %ds
        movw    $PROBABILITY_BYTES, %bx
1:      subw    $4, %bx
        movl    $0x8000, (%bx)
        jnz     1b
        movw    %cs:literalsEnd, %ax
        movw    %ax, LITERAL_AT
        movw    $stream, %si
        movw    $0x100, %di
        // The range EBP, the value EDX below it; CX = 0 after a copy.
        xorl    %ebp, %ebp
        incw    %bp
        xorl    %edx, %edx
        xorw    %cx, %cx
next:
        cmpw    %cs:unpackedEnd, %di
        jae     done
        movw    $4, %bx
        jcxz    1f
        xorb    %bl, %bl
1:      call    decide
        jc      copy
        xchgw   %si, LITERAL_AT
        decw    %si
        cmpw    $WINDOW2 + WINDOW2_LENGTH - 1, %si
        jne     2f
        subw    $WINDOW2_LENGTH, %si
2:      movb    %cs:(%si), %al
        stosb
        xchgw   %si, LITERAL_AT
        incw    %cx
        jmp     next
copy:
        jcxz    3f
        movb    $8, %bl
        call    decide
        jc      4f
3:      movw    $0x200, %bx
        call    countBits
5:      cmpl    $0x1000000, %ebp
        jae     6f
        call    renewByte
        jmp     5b
        // A plain bit: CF = 1 below half the range.
6:      shrl    %ebp
        cmpl    %ebp, %edx
        jb      7f
        subl    %ebp, %edx
7:      adcw    %cx, %cx
        subw    $8, %bx
        testb   %bl, %bl
        jnz     5b
        decw    %cx
        movw    %cx, DISTANCE_AT
4:      movw    $0x100, %bx
        call    countBits
8:      subw    $4, %bx
        call    decide
        adcw    %cx, %cx
        subw    $4, %bx
        testb   %bl, %bl
        jnz     8b
        pushw   %si
        movw    %di, %si
        subw    DISTANCE_AT, %si
        rep movsb %es:(%si), %es:(%di)
        popw    %si
        jmp     next

done:
        pushw   %cs
        popw    %ds
        // Calls back to relative (tools/pack_image.cpp made their targets
        // absolute): 66h E8h, target, 0 becomes 66h E8h, target - next.
        pushw   %di
        movw    $0x100, %di
        movw    callsEnd, %cx
        subw    %di, %cx
        jbe     3f
        movb    $0x66, %al
1:      repne scasb
        jne     3f
        cmpb    $0xe8, %es:(%di)
        jne     1b
        movw    %es:1(%di), %bx
        addw    $5, %di
        subw    %di, %bx
        sbbw    %dx, %dx
        movw    %bx, %es:-4(%di)
        movw    %dx, %es:-2(%di)
        subw    $5, %cx
        ja      1b
3:      popw    %di
        // DI is at the unpacked end.
        movw    $WINDOW1, %si
        movw    $WINDOW1_LENGTH, %cx
        rep movsb
        movw    $WINDOW2, %si
        movb    $WINDOW2_LENGTH, %cl
        rep movsb
        pushw   %es
        popw    %ds
        pushw   %es
        pushw   $0x100
        lret

needsMemory:
        .ascii  "vesk needs 64 KB of free memory.\r\n$"
damaged:
        .ascii  "vesk.com is damaged.\r\n$"

// CX = 1 and BX at the last "more" decision of the number whose
// probabilities begin at BX (a multiple of 100h): BX - base is 8 times the
// bits that follow.
countBits:
        movw    $1, %cx
1:      addw    $8, %bx
        call    decide
        jc      1b
        ret

// R and V up a byte, V's low byte the stream's next.
renewByte:
        shll    $8, %ebp
        shll    $8, %edx
        cmpw    $WINDOW2, %si
        jne     1f
        addw    $WINDOW2_LENGTH, %si
1:      lodsb   %cs:(%si), %al
        movb    %al, %dl
        ret

// CF: the decision with the probability at BX; changes EAX.
decide:
        cmpl    $0x1000000, %ebp
        jae     1f
        call    renewByte
        jmp     decide
1:      movl    %ebp, %eax
        shrl    $16, %eax
        imull   (%bx), %eax
        cmpl    %eax, %edx
        jb      2f
        subl    %eax, %edx
        subl    %eax, %ebp
        movw    (%bx), %ax
        shrw    $5, %ax
        subw    %ax, (%bx)
        ret
2:      movl    %eax, %ebp
        movw    (%bx), %ax
        negw    %ax
        shrw    $5, %ax
        addw    %ax, (%bx)
        stc
        ret

// Written by the packer: where the calls to make relative end, where the
// unpacked program ends, where the literals end.
        .section .start.end, "ax"
callsEnd:
        .word   0
unpackedEnd:
        .word   0
literalsEnd:
        .word   0
stream:

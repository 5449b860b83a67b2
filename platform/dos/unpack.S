// The start of the DOS vesk.com, after the processor check
// (platform/dos/cpu_check.S): unpacks the program over itself and runs
// it. The file is copied 64 KB higher and unpacked from there to offset
// 100h; then the bytes of the two rule windows, which the packed stream
// flows around, go from the copy to just after the unpacked program, where
// it takes the rules the file holds (platform/dos/vesk.ld).
// The format is the one tools/lz_pack.h describes. platform/dos/unpack.ld
// puts .start before the first rule window and the rest after it.
#include "rule_windows.inc"
        .code16
        .set WINDOW1, 0x100 + colour_window
        .set WINDOW1_LENGTH, colour_window_length
        .set WINDOW2, 0x100 + type_text_window
        .set WINDOW2_LENGTH, type_text_window_length
        .set IMAGE_SIZE, image_size
        .set COPY_DISTANCE, 0x1000
        .set PROBABILITY_BYTES, 0x40a
        // Paragraphs from the program segment to the end of the copy.
        .set NEEDED, COPY_DISTANCE + (0x100 + IMAGE_SIZE + 15) / 16

        .section .start, "ax"
        .globl _start
_start:
        // A damaged file must not be unpacked: one bad byte spreads through
        // the whole program. Its CRC-16 (reflected, polynomial A001h, from
        // 0) over every byte but the rule windows, which vesk-mod changes,
        // and the last two, is in those two (tools/pack_image.cpp).
        cld
        movw    $0x100, %si
        xorw    %bx, %bx
1:      cmpw    $WINDOW1, %si
        jne     2f
        addw    $WINDOW1_LENGTH, %si
2:      cmpw    $WINDOW2, %si
        jne     3f
        addw    $WINDOW2_LENGTH, %si
3:      lodsb
        xorb    %al, %bl
        movw    $8, %cx
4:      shrw    %bx
        jnc     5f
        xorw    $0xa001, %bx
5:      loop    4b
        cmpw    $0x100 + IMAGE_SIZE - 2, %si
        jb      1b
        movw    $damaged, %dx
        cmpw    (%si), %bx
        jne     refuse

        movw    %cs, %ax
        addw    $NEEDED, %ax
        // Offset 2 of the program segment prefix: the end of our memory.
        movw    $needsMemory, %dx
        cmpw    0x2, %ax
        ja      refuse
        subw    $NEEDED - COPY_DISTANCE, %ax
        movw    %ax, %es
        movw    $0x100, %si
        movw    %si, %di
        movw    $(IMAGE_SIZE + 1) / 2, %cx
        rep movsw
        pushw   %es
        pushw   $unpack
        lret

        .section .start.rest, "ax"
unpack:
        movw    %cs, %ax
        subw    $COPY_DISTANCE, %ax
        movw    %ax, %es
        // The decoder's probabilities (tools/lz_pack.h), all 8000h at the
        // start, from F000h of the program's segment, far from what is
        // unpacked and from the stack at the top:
        //   2n        bit tree node n of the literals
        //   200h+4k   "more" k of a length, 202h+4j its bit j
        //   300h+4k   the same of a distance
        //   400h, 402h "copy" after a literal, after a copy
        //   404h      "same distance"; 406h the distance; 409h the stream's
        //             bits left in its byte and a marker (80h: none)
        addb    $0x0f, %ah
        movw    %ax, %ds
        movw    $PROBABILITY_BYTES, %bx
1:      decw    %bx
        decw    %bx
        movw    $0x8000, (%bx)
        jnz     1b
        movw    $stream, %si
        movw    $0x100, %di
        // The range BP, the value DX below it; CX = 0 after a copy.
        movw    $1, %bp
        xorw    %dx, %dx
        xorw    %cx, %cx
next:
        cmpw    %cs:unpackedEnd, %di
        jae     done
        movw    $0x402, %bx
        jcxz    1f
        decw    %bx
        decw    %bx
1:      call    decide
        jc      copy
        movw    $2, %bx
2:      call    decide
        adcw    $0, %bx
        addw    %bx, %bx
        testb   $2, %bh
        jz      2b
        xchgw   %ax, %bx
        shrw    %ax
        stosb
        incw    %cx
        jmp     next
copy:
        jcxz    3f
        movb    $4, %bl
        call    decide
        jc      4f
3:      movw    $0x300, %bx
        call    getNumber
        decw    %cx
        movw    %cx, 0x406
4:      movw    $0x200, %bx
        call    getNumber
        pushw   %si
        movw    %di, %si
        subw    0x406, %si
        rep movsb %es:(%si), %es:(%di)
        popw    %si
        jmp     next

done:
        pushw   %cs
        popw    %ds
        // Calls back to relative (tools/pack_image.cpp made their targets
        // absolute): 66h E8h, target, 0 becomes 66h E8h, target - next.
        movw    $0x100, %bx
1:      cmpw    callsEnd, %bx
        jae     3f
        cmpw    $0xe866, %es:(%bx)
        jne     2f
        movw    %es:2(%bx), %ax
        addw    $6, %bx
        subw    %bx, %ax
        sbbw    %dx, %dx
        movw    %ax, %es:-4(%bx)
        movw    %dx, %es:-2(%bx)
        jmp     1b
2:      incw    %bx
        jmp     1b
3:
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
        .ascii  "Not enough memory\r\n$"
damaged:
        .ascii  "vesk.com is damaged.\r\n$"

// CX: the number whose probabilities begin at BX (a multiple of 100h):
// the "more" decisions count its bits, then they come from the top. BX
// comes back.
getNumber:
        movw    $1, %cx
1:      addw    $4, %bx
        call    decide
        jc      1b
2:      decw    %bx
        decw    %bx
        call    decide
        adcw    %cx, %cx
        decw    %bx
        decw    %bx
        testb   %bl, %bl
        jnz     2b
        ret

// CF: the decision with the probability at BX; changes AX.
decide:
        testw   %bp, %bp
        js      2f
        // The range doubles; the value takes the stream's next bit.
        shlb    0x409
        jnz     1f
        cmpw    $WINDOW2, %si
        jne     3f
        addw    $WINDOW2_LENGTH, %si
3:      lodsb   %cs:(%si), %al
        stc
        adcb    %al, %al
        movb    %al, 0x409
1:      adcw    %dx, %dx
        addw    %bp, %bp
        jmp     decide
2:      movw    (%bx), %ax
        pushw   %dx
        mulw    %bp
        movw    %dx, %ax
        popw    %dx
        cmpw    %ax, %dx
        jb      4f
        subw    %ax, %dx
        subw    %ax, %bp
        movw    (%bx), %ax
        shrw    $5, %ax
        subw    %ax, (%bx)
        ret
4:      movw    %ax, %bp
        movw    (%bx), %ax
        negw    %ax
        shrw    $5, %ax
        addw    %ax, (%bx)
        stc
        ret

// Written by the packer: where the calls to make relative end, where the
// unpacked program ends.
        .section .start.end, "ax"
callsEnd:
        .word   0
unpackedEnd:
        .word   0
stream:

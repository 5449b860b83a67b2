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
        pushw   %cs
        popw    %ds
        movw    %cs, %ax
        subw    $COPY_DISTANCE, %ax
        movw    %ax, %es
        movw    $stream, %si
        movw    $0x100, %di
        movb    $0x80, %dl
next:
        cmpw    unpackedEnd, %di
        jae     done
        call    getBit
        jc      copy
        call    getByte
        stosb
        jmp     next
copy:
        call    getNumber
        pushw   %cx
        call    getNumber
        movb    %cl, %bh
        subb    $2, %bh
        call    getByte
        movb    %al, %bl
        popw    %cx
        pushw   %si
        movw    %di, %si
        subw    %bx, %si
        rep movsb %es:(%si), %es:(%di)
        popw    %si
        jmp     next

done:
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

// CX: 1, then a bit shifted in for every pair until a pair ends in 0.
getNumber:
        movw    $1, %cx
1:      call    getBit
        adcw    %cx, %cx
        call    getBit
        jc      1b
        ret

// The next control bit in CF; DL holds the rest of its byte and a marker.
getBit:
        addb    %dl, %dl
        jnz     1f
        call    getByte
        stc
        adcb    %al, %al
        movb    %al, %dl
1:      ret

// The next byte of the stream, stepping over the second rule window (the
// stream starts after the first).
getByte:
        cmpw    $WINDOW2, %si
        jne     2f
        addw    $WINDOW2_LENGTH, %si
2:      lodsb
        ret

// Written by the packer: where the calls to make relative end, where the
// unpacked program ends.
        .section .start.end, "ax"
callsEnd:
        .word   0
unpackedEnd:
        .word   0
stream:

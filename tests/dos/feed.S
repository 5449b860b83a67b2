// FEED.COM, the DOS end of the DOSBox tests:  FEED PROGRAM [TAIL]
// Reads C:\KEYS.BIN, pairs of (character, scan code), runs PROGRAM with TAIL,
// and types the keys into the BIOS keyboard buffer as room appears. A pair
// (FFh, 00h) waits until the program reads or polls an empty keyboard
// (INT 16h 00h, 01h, 10h or 11h) and then writes the screen to C:\SCREEN.n (n = 1, 2, ...): the 4000 bytes at
// B800:0000 (B000:0000 on a monochrome adapter), the cursor row and column (from 0). A pair (FEh, 01h) makes
// every later write to a file handle above 4 fail with "access denied".
// When the program has ended the screen goes to C:\FINAL.BIN, followed by the
// program's exit code.
        .code16
        .set KEY_LIMIT, 4096

        .section .start, "ax"
        .globl _start
_start:
        cld
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        movw    $stackTop, %sp
        // Keep only what FEED needs, so that the program can be loaded.
        movw    $0x4a00, %ax
        movw    $stackTop + 15, %bx
        shrw    $4, %bx
        int     $0x21

        // The program's name: the first word of the tail.
        movw    $0x81, %si
1:      lodsb
        cmpb    $' ', %al
        je      1b
        decw    %si
        movw    %si, programName
2:      lodsb
        cmpb    $' ', %al
        ja      2b
        decw    %si
        // The rest, with its leading blank, becomes the program's tail.
        movw    $childTail + 1, %di
3:      lodsb
        cmpb    $'\r', %al
        je      4f
        stosb
        jmp     3b
4:      movb    $'\r', (%di)
        movw    %di, %ax
        subw    $childTail + 1, %ax
        movb    %al, childTail
        // The name ends in a zero byte.
        movw    programName, %si
5:      lodsb
        cmpb    $' ', %al
        ja      5b
        movb    $0, -1(%si)

        // The keys.
        movw    $0x3d00, %ax
        movw    $keysName, %dx
        int     $0x21
        jc      4f
        movw    %ax, %bx
        movb    $0x3f, %ah
        movw    $KEY_LIMIT, %cx
        movw    $keys, %dx
        int     $0x21
        jc      4f
        addw    $keys, %ax
        movw    %ax, keysEnd
        movb    $0x3e, %ah
        int     $0x21
4:
        // Hooks: the timer types, the keyboard calls watch for idle, DOS
        // may be told to fail writes.
        movw    $0x3508, %ax
        int     $0x21
        movw    %bx, old08
        movw    %es, old08 + 2
        movw    $0x3516, %ax
        int     $0x21
        movw    %bx, old16
        movw    %es, old16 + 2
        movw    $0x3521, %ax
        int     $0x21
        movw    %bx, old21
        movw    %es, old21 + 2
        pushw   %ds
        popw    %es
        movw    $0x2508, %ax
        movw    $timer, %dx
        int     $0x21
        movw    $0x2516, %ax
        movw    $keyboard, %dx
        int     $0x21
        movw    $0x2521, %ax
        movw    $dos, %dx
        int     $0x21
        call    typeKeys

        // Run the program.
        movw    %cs, blockSegments
        movw    %cs, blockSegments + 4
        movw    %cs, blockSegments + 8
        movw    %sp, savedSp
        movw    $0x4b00, %ax
        movw    programName, %dx
        movw    $parameterBlock, %bx
        int     $0x21
        movw    %cs, %bx
        movw    %bx, %ss
        movw    savedSp, %sp
        movw    %bx, %ds
        movw    %bx, %es
        cld
        movb    $0xff, exitCode
        jc      5f
        movb    $0x4d, %ah
        int     $0x21
        movb    %al, exitCode
5:
        movw    $finalName, %dx
        movw    $4003, %cx
        call    dumpScreen

        pushw   %ds
        ldsw    old08, %dx
        movw    $0x2508, %ax
        int     $0x21
        popw    %ds
        pushw   %ds
        ldsw    old16, %dx
        movw    $0x2516, %ax
        int     $0x21
        popw    %ds
        pushw   %ds
        ldsw    old21, %dx
        movw    $0x2521, %ax
        int     $0x21
        popw    %ds
        movw    $0x4c00, %ax
        int     $0x21

// Puts keys into the BIOS buffer while it has room, up to the next mark.
// Keeps every register.
typeKeys:
        pushw   %ax
        pushw   %bx
        pushw   %si
        pushw   %di
        pushw   %ds
        pushw   %es
        pushw   %cs
        popw    %ds
        movw    $0x40, %ax
        movw    %ax, %es
        pushf
        cli
1:      movw    nextKey, %si
        cmpw    keysEnd, %si
        jae     9f
        movw    (%si), %ax
        cmpb    $0xfe, %al
        jne     2f
        movb    %ah, failWrites
        addw    $2, nextKey
        jmp     1b
2:      cmpb    $0xff, %al
        je      9f
        movw    %es:0x1c, %di
        leaw    2(%di), %bx
        cmpw    %es:0x82, %bx
        jb      3f
        movw    %es:0x80, %bx
3:      cmpw    %es:0x1a, %bx
        je      9f
        movw    %ax, %es:(%di)
        movw    %bx, %es:0x1c
        addw    $2, nextKey
        jmp     1b
9:      popf
        popw    %es
        popw    %ds
        popw    %di
        popw    %si
        popw    %bx
        popw    %ax
        ret

timer:
        call    typeKeys
        ljmp    *%cs:old08

keyboard:
        // A read or a poll (00h, 01h, 10h, 11h): DOS's line input reads
        // through here too.
        testb   $0xee, %ah
        jnz     9f
1:      call    typeKeys
        pushw   %ax
        pushw   %si
        pushw   %es
        movw    %cs:nextKey, %si
        cmpw    %cs:keysEnd, %si
        jae     8f
        cmpw    $0x00ff, %cs:(%si)
        jne     8f
        movw    $0x40, %ax
        movw    %ax, %es
        movw    %es:0x1a, %ax
        cmpw    %es:0x1c, %ax
        jne     8f
        // Idle: the mark is reached.
        addw    $2, %cs:nextKey
        pushw   %bx
        pushw   %cx
        pushw   %dx
        pushw   %di
        pushw   %ds
        pushw   %cs
        popw    %ds
        incb    screenName + 10
        movw    $screenName, %dx
        movw    $4002, %cx
        call    dumpScreen
        popw    %ds
        popw    %di
        popw    %dx
        popw    %cx
        popw    %bx
        call    typeKeys
8:      popw    %es
        popw    %si
        popw    %ax
9:      ljmp    *%cs:old16

dos:
        cmpb    $0x40, %ah
        jne     9f
        cmpb    $0, %cs:failWrites
        je      9f
        cmpw    $4, %bx
        jbe     9f
        movw    $5, %ax
        pushw   %bp
        movw    %sp, %bp
        orb     $1, 6(%bp)
        popw    %bp
        iret
9:      ljmp    *%cs:old21

// DS = CS: the screen (4000 bytes), the cursor and the exit code, of which
// CX bytes go to the file named at DX, through DOS itself.
dumpScreen:
        pushw   %cx
        pushw   %dx
        // Monochrome adapters keep their cells at B000h.
        movw    $0x40, %ax
        movw    %ax, %es
        movw    $0xb800, %ax
        cmpb    $0xb4, %es:0x63
        jne     1f
        movb    $0xb0, %ah
1:      pushw   %ds
        popw    %es
        pushw   %ds
        movw    %ax, %ds
        xorw    %si, %si
        movw    $screenCopy, %di
        movw    $2000, %cx
        rep movsw
        movw    $0x40, %ax
        movw    %ax, %ds
        movw    0x50, %ax
        popw    %ds
        movb    %ah, (%di)
        movb    %al, 1(%di)
        movb    exitCode, %al
        movb    %al, 2(%di)
        popw    %dx
        movb    $0x3c, %ah
        xorw    %cx, %cx
        pushf
        lcall   *old21
        popw    %cx
        jc      2f
        movw    %ax, %bx
        movb    $0x40, %ah
        movw    $screenCopy, %dx
        pushf
        lcall   *old21
        movb    $0x3e, %ah
        pushf
        lcall   *old21
2:      ret

keysName:   .asciz "C:\\KEYS.BIN"
screenName: .asciz "C:\\SCREEN.0"
finalName:  .asciz "C:\\FINAL.BIN"

        .data
nextKey:    .word keys
keysEnd:    .word keys
parameterBlock:
            .word 0
            .word childTail
blockSegments:
            .word 0, 0x5c, 0, 0x6c, 0

        .bss
old08:      .skip 4
old16:      .skip 4
old21:      .skip 4
programName: .skip 2
savedSp:    .skip 2
failWrites: .skip 1
exitCode:   .skip 1
childTail:  .skip 130
screenCopy: .skip 4003
keys:       .skip KEY_LIMIT
            .skip 2048
stackTop:

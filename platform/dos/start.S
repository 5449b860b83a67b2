// Entry of a .COM program: DOS has loaded the file whole at offset 100h with
// CS = DS = ES = SS and the stack at the top of the 64 KB segment.
// The code is 32-bit-operand code running in 16-bit mode.
        .code16gcc
        .section .start, "ax"
        .globl _start
_start:
        cld
        // 32-bit stack addressing needs the upper half of ESP clear.
        movzwl  %sp, %esp
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        xorl    %eax, %eax
        xorl    %edx, %edx
        call    main
        movw    $0x4c00, %ax
        int     $0x21

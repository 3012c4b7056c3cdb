# Start-up of a DOS program built as one 64 KB segment. The MZ header loads
# CS = SS = the PSP with IP = 100h, as for a .COM image; DS = ES = the PSP
# already.

        .code16

# Everything in this section must run on an 8086: until the processor is
# known, no 386 register, prefix or instruction may be used.
        .section .start.8086, "ax", @progbits
        .globl _start
_start:
        # Bits 12-15 of FLAGS always read 1 on an 8086/8088/80186 and always
        # read 0 on a 286 in real mode; a 386 keeps what is written.
        pushf
        pop     %bx
        mov     %bx, %ax
        and     $0x0fff, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        and     $0xf000, %ax
        cmp     $0xf000, %ax
        je      .Lnot_386
        mov     %bx, %ax
        or      $0xf000, %ax
        push    %ax
        popf
        pushf
        pop     %ax
        push    %bx
        popf
        test    $0xf000, %ax
        jz      .Lnot_386
        # A conditional jump into another section would get the 386's
        # near form (0Fh 8xh); the unconditional one is 8086 code.
        jmp     dos_start_386
.Lnot_386:
        mov     $dos_needs_386_message, %dx
        mov     $0x09, %ah
        int     $0x21
        mov     dos_needs_386_status, %al
        mov     $0x4c, %ah
        int     $0x21

        .section .start.386, "ax", @progbits
dos_start_386:
        # The compiler's code addresses the stack through ESP: its upper half
        # must be 0. SS already is this segment.
        movl    $dos_stack_top, %esp
        cld
        # DOS does not clear the memory behind the load image.
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb
        calll   dos_platform_start
        movw    $__init_array_start, %si
1:      cmpw    $__init_array_end, %si
        jae     2f
        calll   *(%si)
        addw    $4, %si
        jmp     1b
2:      calll   dos_program_main
        movw    $0x4c00, %ax
        int     $0x21
        .section .note.GNU-stack, "", @progbits

/* One 64 KB segment from the PSP up: the MZ header, code and data linked at
   100h, then .bss, then the stack. The header asks DOS for no relocations
   and exactly the memory behind the image that .bss and the stack need. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* Sized for GLYF.EXE, the deepest of the DOS programs. Over every case file
   its stack reaches 998 bytes at most, measured in DOSBox (GLYFSTK.EXE,
   tests/dos/stack_high_water_test.cc, which fails when the figure plus its
   1 KB margin for real BIOSes and interrupt handlers no longer fits); the
   static frames of all its functions add up to 3.8 KB, but no call path
   holds more than a few of them. 998 + 1024 rounded up to 2.5 KB. */
dos_stack_bytes = 2560;
dos_mz_header_bytes = 0x20;
dos_image_start = 0x100;

SECTIONS
{
  .mz_header 0 : AT(0)
  {
    SHORT(0x5A4D)                         /* "MZ" */
    SHORT(dos_file_bytes % 512)           /* bytes in the last 512-byte page */
    SHORT((dos_file_bytes + 511) / 512)   /* pages, the last one partly used */
    SHORT(0)                              /* relocation entries */
    SHORT(dos_mz_header_bytes / 16)       /* header paragraphs */
    SHORT(dos_extra_paragraphs)           /* minimum allocation */
    SHORT(dos_extra_paragraphs)           /* maximum allocation */
    SHORT(0xFFF0)                         /* SS: load segment - 10h, the PSP */
    SHORT(dos_stack_top)                  /* SP */
    SHORT(0)                              /* checksum, unused */
    SHORT(dos_image_start)                /* IP */
    SHORT(0xFFF0)                         /* CS: the PSP */
    SHORT(0x1C)                           /* relocation table, empty */
    SHORT(0)                              /* overlay number */
    . = dos_mz_header_bytes;
  }

  .text dos_image_start : AT(dos_mz_header_bytes)
  {
    KEEP(*(.start.8086))
    KEEP(*(.start.386))
    *(.text.unlikely .text.unlikely.*)
    *(.text.startup .text.startup.*)
    *(.text .text.*)
  }
  .rodata : { *(.rodata .rodata.*) }
  .data :
  {
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
    *(.data .data.*)
    . = ALIGN(2);
  }
  dos_image_end = .;
  .bss (NOLOAD) :
  {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    . = ALIGN(2);
    __bss_end = .;
  }
  . = ALIGN(16);
  dos_stack_bottom = .;
  . = . + dos_stack_bytes;
  dos_stack_top = .;

  dos_file_bytes = dos_mz_header_bytes + dos_image_end - dos_image_start;
  dos_extra_paragraphs = (dos_stack_top - ALIGN(dos_image_end, 16)) / 16;

  /* Non-PIC code needs neither; the asserts below keep it so. */
  .got : { *(.got) *(.got.plt) *(.igot.plt) }
  .rel.dyn : { *(.rel.*) }

  /DISCARD/ :
  {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
    *(.iplt .igot .igot.plt .rel.iplt) *(.debug*)
  }
}

ASSERT(dos_stack_top <= 0xFFFE, "the image, its data and the stack do not fit one 64 KB segment")
ASSERT(SIZEOF(.got) == 0 && SIZEOF(.rel.dyn) == 0, "position-dependent code needs no GOT")
ASSERT(__bss_end <= dos_stack_bottom, "the stack overlaps .bss")

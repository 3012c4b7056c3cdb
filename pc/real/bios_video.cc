// BIOS video services (INT 10h). Some BIOSes destroy BP and DS in the scroll
// and teletype services, and some return garbage in AX from any of them, so
// AX is always given up and BP and DS are saved around the calls that need it.
#include "pc/pc.h"

namespace pc {

void BiosSetCursorShape(std::uint16_t shape) {
  std::uint16_t ax = 0x0100;
  asm volatile("int $0x10" : "+a"(ax) : "c"(shape) : "cc", "memory");
}

void BiosSetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  std::uint16_t ax = 0x0200;
  asm volatile("int $0x10"
               : "+a"(ax)
               : "b"(static_cast<std::uint16_t>(page << 8)),
                 "d"(static_cast<std::uint16_t>(row << 8 | column))
               : "cc", "memory");
}

CursorState BiosReadCursor(std::uint8_t page) {
  std::uint16_t ax = 0x0300;
  std::uint16_t shape;
  std::uint16_t position;
  asm volatile("int $0x10"
               : "+a"(ax), "=c"(shape), "=d"(position)
               : "b"(static_cast<std::uint16_t>(page << 8))
               : "cc", "memory");
  return {static_cast<std::uint8_t>(position >> 8), static_cast<std::uint8_t>(position), shape};
}

void BiosScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                  std::uint8_t bottom, std::uint8_t right) {
  std::uint16_t ax = static_cast<std::uint16_t>(0x0600 | lines);
  asm volatile(
      "pushl %%ebp\n\tpushw %%ds\n\t"
      "int $0x10\n\t"
      "popw %%ds\n\tpopl %%ebp"
      : "+a"(ax)
      : "b"(static_cast<std::uint16_t>(attribute << 8)),
        "c"(static_cast<std::uint16_t>(top << 8 | left)),
        "d"(static_cast<std::uint16_t>(bottom << 8 | right))
      : "cc", "memory");
}

void BiosWriteCharAttribute(std::uint8_t ch, std::uint8_t page, std::uint8_t attribute,
                            std::uint16_t count) {
  std::uint16_t ax = static_cast<std::uint16_t>(0x0900 | ch);
  asm volatile("int $0x10"
               : "+a"(ax)
               : "b"(static_cast<std::uint16_t>(page << 8 | attribute)), "c"(count)
               : "cc", "memory");
}

void BiosTeletype(std::uint8_t ch, std::uint8_t page, std::uint8_t colour) {
  std::uint16_t ax = static_cast<std::uint16_t>(0x0E00 | ch);
  asm volatile(
      "pushl %%ebp\n\tpushw %%ds\n\t"
      "int $0x10\n\t"
      "popw %%ds\n\tpopl %%ebp"
      : "+a"(ax)
      : "b"(static_cast<std::uint16_t>(page << 8 | colour))
      : "cc", "memory");
}

}  // namespace pc

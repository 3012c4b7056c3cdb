// Ports, the interrupt flag and far memory on the real machine. FS reaches
// another segment: the compiler keeps DS = ES = SS for its own data and never
// uses FS or GS, so neither needs restoring.
#include "pc/pc.h"

namespace pc {

std::uint8_t PortRead(std::uint16_t port) {
  std::uint8_t value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port) : "memory");
  return value;
}

void PortWrite(std::uint16_t port, std::uint8_t value) {
  asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port) : "memory");
}

void DisableInterrupts() {
  asm volatile("cli" : : : "memory");
}
void EnableInterrupts() {
  asm volatile("sti" : : : "memory");
}

// The offset goes in as a zero-extended 32-bit register: the compiler's code
// is 32-bit code, and an address register with a stale upper half would
// point beyond the segment.
std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset) {
  std::uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "rm"(segment), "r"(static_cast<std::uint32_t>(offset))
               : "memory");
  return value;
}

std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset) {
  std::uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%2), %0"
               : "=r"(value)
               : "rm"(segment), "r"(static_cast<std::uint32_t>(offset))
               : "memory");
  return value;
}

void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%2)"
               :
               : "rm"(segment), "r"(value), "r"(static_cast<std::uint32_t>(offset))
               : "memory");
}

}  // namespace pc

/*
 * Maps segment:offset pairs onto one array of 1 MiB. The byte and word methods go through Linear,
 * which checks the range and then calls before_access, so a hook can refresh the bytes before they
 * are used. The vector methods index the table directly and call no hook.
 */
#include "pc/sim/memory.h"

#include <cstdio>

#include "pc/sim/machine_fault.h"

namespace pc::sim {

Memory::Memory() = default;

std::uint32_t Memory::Linear(std::uint16_t segment, std::uint16_t offset, std::uint32_t size) {
  // Addresses do not wrap: FFFF:0010 gives FFFF0h + 10h = 100000h, which faults.
  std::uint32_t linear = (static_cast<std::uint32_t>(segment) << 4) + offset;
  if (linear + size > kBytes) {
    char text[80];
    std::snprintf(text, sizeof text, "memory access at %04X:%04X is outside the 1 MiB", segment,
                  offset);
    throw MachineFault(text);
  }
  if (before_access) before_access(linear, size);
  return linear;
}

std::uint8_t Memory::ReadByte(std::uint16_t segment, std::uint16_t offset) {
  return bytes_[Linear(segment, offset, 1)];
}

std::uint16_t Memory::ReadWord(std::uint16_t segment, std::uint16_t offset) {
  // At offset FFFFh the high byte comes from the next linear address, not from offset 0.
  std::uint32_t a = Linear(segment, offset, 2);
  return static_cast<std::uint16_t>(bytes_[a] | (bytes_[a + 1] << 8));
}

void Memory::WriteByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  bytes_[Linear(segment, offset, 1)] = value;
}

void Memory::WriteWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  std::uint32_t a = Linear(segment, offset, 2);
  bytes_[a] = value & 0xFF;
  bytes_[a + 1] = value >> 8;
  if (on_word_store) on_word_store(a, value);
}

FarPointer Memory::Vector(std::uint8_t interrupt) const {
  // INT 2Fh has its offset at 2Fh * 4 = BCh and its segment at BEh.
  std::uint32_t a = interrupt * 4u;
  return {static_cast<std::uint16_t>(bytes_[a + 2] | bytes_[a + 3] << 8),
          static_cast<std::uint16_t>(bytes_[a] | bytes_[a + 1] << 8)};
}

void Memory::SetVector(std::uint8_t interrupt, FarPointer vector) {
  std::uint32_t a = interrupt * 4u;
  bytes_[a] = vector.offset & 0xFF;
  bytes_[a + 1] = vector.offset >> 8;
  bytes_[a + 2] = vector.segment & 0xFF;
  bytes_[a + 3] = vector.segment >> 8;
}

}  // namespace pc::sim

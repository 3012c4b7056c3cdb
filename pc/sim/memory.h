// Real-mode memory: the 1 MiB a program reaches as segment:offset, with the
// interrupt vector table at its start. An access outside it is a MachineFault.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

#include "pc/pc.h"

namespace pc::sim {

class Memory {
 public:
  static constexpr std::uint32_t kBytes = 0x100000;

  Memory();

  std::uint8_t ReadByte(std::uint16_t segment, std::uint16_t offset);
  std::uint16_t ReadWord(std::uint16_t segment, std::uint16_t offset);  // low byte first
  void WriteByte(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
  void WriteWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value);

  // The byte at a linear address, for the machine's own services (BIOS video
  // fills cells directly): no hook sees these accesses.
  std::uint8_t& At(std::uint32_t linear) {
    if (linear >= kBytes) throw std::out_of_range("linear address beyond the 1 MiB");
    return bytes_[linear];
  }

  // The interrupt vector table: four bytes per interrupt at 0000:0000, offset first.
  FarPointer Vector(std::uint8_t interrupt) const;
  void SetVector(std::uint8_t interrupt, FarPointer vector);

  // Called before every segment:offset access with its linear address and
  // size, so that a value that lives elsewhere (the BIOS tick count) can be
  // brought up to date first.
  std::function<void(std::uint32_t linear, std::uint32_t size)> before_access;
  // Called after every WriteWord, the store the program makes with PokeWord.
  std::function<void(std::uint32_t linear, std::uint16_t value)> on_word_store;

 private:
  std::uint32_t Linear(std::uint16_t segment, std::uint16_t offset, std::uint32_t size);

  // Zeroed in one go: a vector's byte-by-byte fill is a million steps of the
  // browser's first, unoptimised wasm code at every start of the page.
  std::unique_ptr<std::uint8_t[]> bytes_ = std::make_unique<std::uint8_t[]>(kBytes);
};

}  // namespace pc::sim

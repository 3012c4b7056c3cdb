// TIMER.EXE STOP | GO: stops the BIOS tick count, or lets it run again.
// STOP hooks the timer interrupt (INT 08h) with a handler that only
// acknowledges the interrupt controller, so 0040:006C stands still, and
// stays resident; GO puts the BIOS's handler back. The old vector is kept in
// the BIOS inter-application area between the two, with the tick count at
// the stop: GO ends with status 1 when the count moved in between.
#include <cstdint>

#include "dos/program.h"
#include "pc/dos_functions.h"
#include "pc/pc.h"

asm(R"(
    .section .text.timer_stopped,"ax",@progbits
    .globl timer_stopped
timer_stopped:
    pushw %ax
    movb $0x20, %al
    outb %al, $0x20
    popw %ax
    iretw
)");

extern "C" {
void timer_stopped();
extern char dos_image_end[];  // from the linker script: what must stay resident
}

namespace {

constexpr std::uint8_t kTimerInterrupt = 0x08;
constexpr std::uint16_t kSavedOffset = 0xF4;  // 0040:00F4 offset, 00F6 segment
constexpr std::uint16_t kSavedTick = 0xF8;    // the low word of the tick count at the stop

void SetVector(std::uint8_t interrupt, std::uint16_t segment, std::uint16_t offset) {
  // Set vector takes the vector in DS:DX: DS changes for the call only.
  asm volatile("pushw %%ds\n\tmovw %w1, %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "a"(pc::DosAx(pc::kDosFunctionSetVector, interrupt)), "r"(segment), "d"(offset)
               : "cc", "memory");
}

}  // namespace

extern "C" {
const char dos_needs_386_message[] = "TIMER needs a 386.\r\n$";
const std::uint8_t dos_needs_386_status = 4;

void dos_program_main() {
  const std::uint16_t psp = pc::DosGetPspSegment();
  const bool stop = pc::PeekByte(psp, 0x80) > 1 && pc::PeekByte(psp, 0x82) == 'S';
  if (!stop) {
    const std::uint16_t offset = pc::PeekWord(pc::kBiosDataSegment, kSavedOffset);
    const std::uint16_t segment = pc::PeekWord(pc::kBiosDataSegment, kSavedOffset + 2);
    if (segment == 0) pc::DosTerminate(2);
    const bool moved = pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount) !=
                       pc::PeekWord(pc::kBiosDataSegment, kSavedTick);
    SetVector(kTimerInterrupt, segment, offset);
    pc::PokeWord(pc::kBiosDataSegment, kSavedOffset + 2, 0);
    pc::DosTerminate(moved ? 1 : 0);
  }
  const pc::FarPointer old = pc::DosGetVector(kTimerInterrupt);
  pc::DisableInterrupts();
  pc::PokeWord(pc::kBiosDataSegment, kSavedOffset, old.offset);
  pc::PokeWord(pc::kBiosDataSegment, kSavedOffset + 2, old.segment);
  std::uint16_t cs;
  asm volatile("movw %%cs, %0" : "=r"(cs));
  SetVector(kTimerInterrupt, cs,
            static_cast<std::uint16_t>(reinterpret_cast<std::uint32_t>(&timer_stopped)));
  pc::PokeWord(pc::kBiosDataSegment, kSavedTick,
               pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount));
  pc::EnableInterrupts();
  // End, keeping the PSP and the image (the handler is in it).
  const std::uint16_t paragraphs =
      static_cast<std::uint16_t>((reinterpret_cast<std::uint32_t>(dos_image_end) + 15) / 16);
  asm volatile("int $0x21"
               :
               : "a"(pc::DosAx(pc::kDosFunctionKeepResident)), "d"(paragraphs)
               : "memory");
  __builtin_unreachable();
}
}

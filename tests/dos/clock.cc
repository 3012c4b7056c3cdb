// CLOCK.EXE FILE: appends the time of day, in 8253 timer clocks (1,193,182
// Hz) since midnight, to FILE as one 8-byte word. Run before and after a
// program, two of them time it to the microsecond. The first run puts timer
// 0 into mode 2, whose count falls by one per clock (the BIOS's mode 3 falls
// by two, twice per tick, and cannot tell the halves apart); the tick rate
// stays 18.2 Hz.
#include <cstdint>

#include "dos/program.h"
#include "pc/pc.h"
#include "tests/dos/read_to_end.h"

namespace {

constexpr std::uint16_t kPitCounter0 = 0x40;
constexpr std::uint16_t kPitControl = 0x43;
constexpr std::uint8_t kCounter0Mode2 = 0x34;  // counter 0, low then high byte, mode 2
constexpr std::uint8_t kLatchCounter0 = 0x00;
constexpr std::uint16_t kPicCommand = 0x20;
constexpr std::uint8_t kReadIrr = 0x0A;
constexpr std::uint8_t kIrq0 = 0x01;
constexpr std::uint16_t kModeFlagOffset = 0xF0;  // BIOS inter-application area, 0040:00F0
constexpr std::uint16_t kModeFlag = 0x4D32;      // "2M": timer 0 is in mode 2

std::uint64_t Now() {
  pc::DisableInterrupts();
  pc::PortWrite(kPitControl, kLatchCounter0);
  std::uint16_t count = pc::PortRead(kPitCounter0);
  count = static_cast<std::uint16_t>(count | pc::PortRead(kPitCounter0) << 8);
  std::uint32_t ticks =
      pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount) |
      static_cast<std::uint32_t>(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount + 2)) << 16;
  // The count wrapped but the tick's interrupt still waits behind CLI.
  pc::PortWrite(kPicCommand, kReadIrr);
  if ((pc::PortRead(kPicCommand) & kIrq0) && count > 0x8000) ++ticks;
  pc::EnableInterrupts();
  return static_cast<std::uint64_t>(ticks) * 65536 + (65536 - count);
}

}  // namespace

extern "C" {
const char dos_needs_386_message[] = "CLOCK needs a 386.\r\n$";
const std::uint8_t dos_needs_386_status = 4;

void dos_program_main() {
  if (pc::PeekWord(pc::kBiosDataSegment, kModeFlagOffset) != kModeFlag) {
    pc::DisableInterrupts();
    pc::PortWrite(kPitControl, kCounter0Mode2);
    pc::PortWrite(kPitCounter0, 0);  // divisor 65536, as the BIOS has it
    pc::PortWrite(kPitCounter0, 0);
    pc::EnableInterrupts();
    pc::PokeWord(pc::kBiosDataSegment, kModeFlagOffset, kModeFlag);
  }
  const std::uint64_t now = Now();

  const std::uint16_t psp = pc::DosGetPspSegment();
  char name[128] = {};
  const std::uint8_t length = pc::PeekByte(psp, 0x80);
  std::uint16_t n = 0;
  for (std::uint8_t i = 0; i < length && n < sizeof name - 1; ++i) {
    char c = static_cast<char>(pc::PeekByte(psp, static_cast<std::uint16_t>(0x81 + i)));
    if (c != ' ' && c != '\r') name[n++] = c;
  }
  pc::DosResult f = pc::DosOpen(name, pc::kDosOpenReadWrite);
  if (f.error) f = pc::DosCreate(name);
  if (f.error) pc::DosTerminate(1);
  std::uint32_t bytes;
  glyf::dos_test::ReadToEnd(f.value, bytes);
  pc::DosWrite(f.value, &now, sizeof now);
  pc::DosClose(f.value);
}
}

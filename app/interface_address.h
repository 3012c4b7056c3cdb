// The MPU-401's I/O base address: read from GLYF.CFG beside the program, or
// asked for on the welcome screen and kept there.
#pragma once

#include <cstdint>

#include "app/program_path.h"
#include "base/text.h"
#include "midi/mpu401_uart.h"
#include "screen/console.h"

namespace app {

// Ports below 100h belong to the system board (interrupt and DMA
// controllers, timer, keyboard): the reset byte FFh written there masks every
// interrupt or starts DMA, and the machine hangs. FFFFh puts the command port
// on port 0, the first DMA controller.
inline constexpr std::uint16_t kLowestCardPort = 0x100;
inline constexpr std::uint16_t kWrappingBase = 0xFFFF;

struct BaseAddress {
  std::uint16_t value;
  bool usable;  // false for system-board ports and values past FFFFh
};

// An optional sign, then the hex digits right at the start; nothing skipped.
BaseAddress ReadAddress(base::TextView text);
void SetPortSet(std::uint16_t base, midi::PortSet& ports);

// Only the start of the first line can hold the address; the rest of a long
// line is never read.
inline constexpr std::uint16_t kFirstLineBytes = 128;
using FirstLine = base::Text<kFirstLineBytes>;

// Reads the first line of an open file, up to CR, LF, 1Ah, the end of the
// file or kFirstLineBytes; the bytes read, 0 for an empty file. A refused
// read stops the program.
std::uint16_t ReadFirstLine(std::uint16_t handle, FirstLine& line);

// The run-time error that a DOS error code stands for.
screen::RunTimeError RunTimeErrorFor(std::uint16_t dos_error);
// The report for a refused call of a DOS function, then the end.
[[noreturn]] void StopOnDosError(std::uint8_t function, std::uint16_t dos_error);

// Fills the port set from GLYF.CFG, or from the welcome screen, which writes
// the file; path gets the configuration path. Does not return when the user
// ends the welcome screen with Escape or the program path cannot be found.
void GetInterfaceAddress(ConfigPath& path, midi::PortSet& ports);

}  // namespace app

// The DOS and multiplex calls behind pc/pc.h by number: the interrupts, the
// INT 21h function numbers (AH) and the Windows installation check. The one
// statement of them for the real PC's calls (pc/real), the simulated PC's
// services and its disk's fault injection (pc/sim), the program, the probe
// of both machines and the DOS test tools. Freestanding.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr std::uint8_t kDosInterrupt = 0x21;
inline constexpr std::uint8_t kCriticalErrorInterrupt = 0x24;  // DOS calls it; the vector is ours
inline constexpr std::uint8_t kMultiplexInterrupt = 0x2F;

// INT 21h functions, AH.
inline constexpr std::uint8_t kDosFunctionDisplayChar = 0x02;
inline constexpr std::uint8_t kDosFunctionDisplayString = 0x09;  // DS:DX, ended by '$'
inline constexpr std::uint8_t kDosFunctionDirectConsole = 0x06;  // DL = FFh reads instead
inline constexpr std::uint8_t kDosFunctionReadKey = 0x07;        // no echo, no Ctrl+C check
inline constexpr std::uint8_t kDosFunctionFlushInput = 0x0C;     // AL: the input function after
inline constexpr std::uint8_t kDosFunctionSetVector = 0x25;      // AL: the interrupt
inline constexpr std::uint8_t kDosFunctionGetVersion = 0x30;
inline constexpr std::uint8_t kDosFunctionKeepResident = 0x31;  // DX: paragraphs kept
inline constexpr std::uint8_t kDosFunctionGetVector = 0x35;     // AL: the interrupt
inline constexpr std::uint8_t kDosFunctionCreate = 0x3C;
inline constexpr std::uint8_t kDosFunctionOpen = 0x3D;  // AL: the access mode
inline constexpr std::uint8_t kDosFunctionClose = 0x3E;
inline constexpr std::uint8_t kDosFunctionRead = 0x3F;
inline constexpr std::uint8_t kDosFunctionWrite = 0x40;
inline constexpr std::uint8_t kDosFunctionDelete = 0x41;
inline constexpr std::uint8_t kDosFunctionIoctl = 0x44;  // AL: the subfunction
inline constexpr std::uint8_t kDosIoctlGetDeviceInfo = 0x00;
inline constexpr std::uint8_t kDosFunctionTerminate = 0x4C;      // AL: the exit status
inline constexpr std::uint8_t kDosFunctionGetReturnCode = 0x4D;  // of the program that ran last
inline constexpr std::uint8_t kDosFunctionGetPsp = 0x62;

// INT 2Fh AX=1600h: is Windows running in enhanced mode? AL 00h or 80h
// means no, 01h or FFh Windows/386 2.x, otherwise AL.AH is the version.
inline constexpr std::uint16_t kWindowsInstallCheck = 0x1600;

// AX for an INT 21h call: the function in AH, its argument in AL.
constexpr std::uint16_t DosAx(std::uint8_t function, std::uint8_t al = 0) {
  return static_cast<std::uint16_t>(function << 8 | al);
}

}  // namespace pc

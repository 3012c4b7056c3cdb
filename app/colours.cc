/*
 * Detects a Windows host through the multiplex interrupt and settles the text colour by it before
 * the console colours are set.
 */
#include "app/colours.h"

#include "pc/dos_functions.h"
#include "pc/pc.h"
#include "screen/console.h"

namespace app {

void GetWindowsVersion(std::uint16_t& major, std::uint16_t& minor) {
  major = 0;
  minor = 0;
  pc::FarPointer vector = pc::DosGetVector(pc::kMultiplexInterrupt);
  if (vector.segment == 0 && vector.offset == 0) return;  // no handler: calling it would crash
  std::uint16_t ax = pc::Multiplex(pc::kWindowsInstallCheck);
  std::uint8_t al = ax & 0xFF;
  // AL is the major version, AH the minor: AX = 0A03h gives 3 and 10.
  switch (al) {
    case 0x00:
    case 0x80:
      break;
    case 0x01:
    case 0xFF:  // Windows/386 2.x answers without a version
      major = 2;
      break;
    default:
      major = al;
      minor = ax >> 8;
  }
}

void SetScreenColours(std::int16_t& foreground, std::int16_t& background) {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  GetWindowsVersion(major, minor);
  // Changed through the reference, so the caller's later drawing uses black as well.
  if (major > 0 && background == kCyan) foreground = kBlack;
  screen::ConsoleSetColours(foreground, background);
}

}  // namespace app

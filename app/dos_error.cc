/*
 * Translates DOS error codes into the console's run-time errors and ends the program with them.
 */
#include "app/dos_error.h"

#include "pc/pc.h"

namespace app {
namespace {

constexpr std::uint8_t kDosInterrupt = 0x21;

}  // namespace

screen::RunTimeError RunTimeErrorFor(std::uint16_t dos_error) {
  switch (dos_error) {
    case pc::kDosErrorFileNotFound:
      return screen::RunTimeError::kFileNotFound;
    case pc::kDosErrorPathNotFound:
      return screen::RunTimeError::kPathNotFound;
    case pc::kDosErrorAccessDenied:
    case pc::kDosErrorWriteProtected:
      return screen::RunTimeError::kPermissionDenied;
    case pc::kDosErrorDriveNotReady:
      return screen::RunTimeError::kDiskNotReady;
    // Codes without a case, such as 4 (too many open files), are reported as a path/file access
    // error.
    default:
      return screen::RunTimeError::kPathFileAccessError;
  }
}

void StopOnDosError(std::uint8_t function, std::uint16_t dos_error) {
  // The function goes in the high byte, the error in the low one: open failing with 5 shows 3D05h.
  screen::ConsoleRunTimeError(
      RunTimeErrorFor(dos_error),
      {kDosInterrupt, static_cast<std::uint16_t>((function << 8) | (dos_error & 0xFF))});
}

void StopOnDiskFull(std::uint8_t function) {
  // There is no DOS code to show, so the low byte stays 0: 4000h for a write.
  screen::ConsoleRunTimeError(screen::RunTimeError::kDiskFull,
                              {kDosInterrupt, static_cast<std::uint16_t>(function << 8)});
}

}  // namespace app

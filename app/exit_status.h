// Exit statuses of the program and what each means, on every machine; glyf
// adds its own around it (glyf/exit_status.h). A run-time error ends with
// the BASIC error number of its message (screen::RunTimeError).
#pragma once

#include <cstdint>

#include "screen/console.h"

namespace app {

inline constexpr std::uint8_t kExitNormal = 0;            // Escape at a prompt
inline constexpr std::uint8_t kExitInterfaceTimeout = 2;  // the MIDI interface does not respond
inline constexpr std::uint8_t kExitNoProgramPath = 3;     // DOS before 3.0, or no usable path
inline constexpr std::uint8_t kExitNeeds386 = 4;          // the DOS build on an 8086 or 286

struct ExitStatusMeaning {
  std::uint8_t status;
  const char* meaning;
};

// In the order of their numbers.
inline constexpr ExitStatusMeaning kProgramExitStatuses[] = {
    {kExitNormal, "Escape ended the program"},
    {kExitInterfaceTimeout,
     "the MIDI interface did not respond: no card at the address in GLYF.CFG, or the MIDI output "
     "failed (the program shows why on its screen)"},
    {kExitNoProgramPath, "no program path (DOS before 3.0; GLYF.EXE only)"},
    {kExitNeeds386, "the processor is older than a 386 (GLYF.EXE only)"},
};

// Every run-time error the program can end with; the status is its number.
inline constexpr screen::RunTimeError kRunTimeErrorStatuses[] = {
    screen::RunTimeError::kIllegalFunctionCall,
    screen::RunTimeError::kFileNotFound,
    screen::RunTimeError::kDiskFull,
    screen::RunTimeError::kInputPastEndOfFile,
    screen::RunTimeError::kPermissionDenied,
    screen::RunTimeError::kDiskNotReady,
    screen::RunTimeError::kPathFileAccessError,
    screen::RunTimeError::kPathNotFound,
};

}  // namespace app

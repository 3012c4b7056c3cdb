// Exit statuses of the program and of glyf around it, and what each means: the
// one table --help prints and the README's table is checked against. A
// run-time error ends with the BASIC error number of its message
// (screen::RunTimeError).
#pragma once

#include <cstdint>

#include "screen/console.h"

namespace app {

inline constexpr std::uint8_t kExitNormal = 0;            // Escape at a prompt
inline constexpr std::uint8_t kExitSetUpError = 1;        // glyf only: it could not start
inline constexpr std::uint8_t kExitInterfaceTimeout = 2;  // the MIDI interface does not respond
inline constexpr std::uint8_t kExitNoProgramPath = 3;     // DOS before 3.0, or no usable path
inline constexpr std::uint8_t kExitNeeds386 = 4;          // the DOS build on an 8086 or 286
// glyf only: ended by signal N with status 128+N, as shells report it.
inline constexpr std::uint8_t kExitSignalBase = 128;

struct ExitStatusMeaning {
  std::uint8_t status;  // for kExitSignalBase: 128+N
  const char* meaning;
};

// In the order of their numbers, the run-time errors (kRunTimeErrorStatuses)
// falling between the last two.
inline constexpr ExitStatusMeaning kExitStatusMeanings[] = {
    {kExitNormal, "Escape ended the program"},
    {kExitSetUpError,
     "glyf could not start: a bad option, no terminal on standard input and output, a terminal "
     "smaller than 80x25, a MIDI port not found or not opened, a drive folder that cannot be "
     "made; or the simulated PC failed"},
    {kExitInterfaceTimeout,
     "the MIDI interface did not respond: no card at the address in GLYF.CFG, or the MIDI output "
     "failed (the program shows why on its screen)"},
    {kExitNoProgramPath, "no program path (DOS before 3.0; GLYF.EXE only)"},
    {kExitNeeds386, "the processor is older than a 386 (GLYF.EXE only)"},
    {kExitSignalBase, "ended by signal N (SIGINT, SIGTERM, SIGHUP); the terminal is restored"},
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

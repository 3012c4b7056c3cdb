// A refused DOS call as the program reports it: the run-time error its code
// stands for, shown with the function that failed, then the end.
#pragma once

#include <cstdint>

#include "screen/console.h"

namespace app {

// The DOS functions (INT 21h, AH) whose failures the report names.
inline constexpr std::uint8_t kFunctionCreate = 0x3C;
inline constexpr std::uint8_t kFunctionOpen = 0x3D;
inline constexpr std::uint8_t kFunctionClose = 0x3E;
inline constexpr std::uint8_t kFunctionRead = 0x3F;
inline constexpr std::uint8_t kFunctionWrite = 0x40;
inline constexpr std::uint8_t kFunctionDelete = 0x41;

// The run-time error that a DOS error code stands for.
screen::RunTimeError RunTimeErrorFor(std::uint16_t dos_error);
[[noreturn]] void StopOnDosError(std::uint8_t function, std::uint16_t dos_error);
// DOS reports a full disk as a write that falls short, with no error code.
[[noreturn]] void StopOnDiskFull(std::uint8_t function);

}  // namespace app

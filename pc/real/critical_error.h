// The disk critical-error rule of the real machine: no Abort, Retry, Fail
// prompt. The handler fails the call, so DOS returns its generic error 83
// and the call's caller sees the extended error instead.
#pragma once

#include <cstdint>

namespace pc::real {

// Hooks INT 24h for the life of the program; DOS restores the old vector
// from the PSP when the program ends.
void InstallCriticalErrorHandler();

// The error a failed DOS call reports: the critical error behind a Fail
// (19 write-protected ... 31 general failure), otherwise the code itself.
std::uint16_t DosErrorCode(std::uint16_t ax);

}  // namespace pc::real

// What each DOS program built with dos/start.S provides to the start-up.
#pragma once

#include <cstdint>

extern "C" {
// Shown through INT 21h 09h on a processor older than the 386, so ended by '$'.
extern const char dos_needs_386_message[];
extern const std::uint8_t dos_needs_386_status;
// Runs after the static objects are built; returning ends with status 0.
void dos_program_main();
}

// Canonical keys to PC key codes (pc/key_codes.h), as the BIOS of a PC with a
// US keyboard would report them: one table for the named keys in the four
// states the BIOS tells apart, and the rules for character keys. The
// job-control keys are no PC key: they map to the signal the tty would raise.
#pragma once

#include <optional>

#include "host/terminal/key_parser.h"
#include "pc/key_codes.h"

namespace host {

// The PC's code for key, or none when a PC keyboard has no such key (Alt with
// a sign that has no scan code of its own, a character outside code page 437).
std::optional<pc::KeyCode> PcKeyCode(const TerminalKey& key);

// SIGINT, SIGQUIT or SIGTSTP for the job-control keys, whatever the
// modifiers; 0 for every other key.
int TerminalSignal(const TerminalKey& key);

}  // namespace host

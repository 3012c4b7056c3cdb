// A one-row edit field in reverse video: a filter of allowed characters,
// overwrite and insert modes, and a fixed table of keys that end it.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace screen {

inline constexpr std::int16_t kExitKeyCount = 51;
inline constexpr std::int16_t kExitEscape = 0;

// The field attribute: the colour's halves exchanged, blink cleared.
std::uint8_t FieldAttribute(std::int16_t colour);

// Edits buffer in place (its length is the field width) until an active exit
// key; returns that key's index in the exit-key table. count is the index of
// the last active exit key: the keys 0 to count end the field, the rest beep;
// 0, a negative count or a count past the last index (kExitKeyCount - 1) makes
// every exit key active.
std::int16_t EditField(base::TextView allowed, base::TextSpan buffer, std::int16_t row,
                       std::int16_t column, std::int16_t colour, std::int16_t page,
                       std::int16_t count);

// Prints prompt and a line end at row, column through the console, then opens
// the field one column right of the prompt; result gets EditField's exit key
// index, and count is, as there, the index of the last active exit key.
void PromptField(base::TextView prompt, std::int16_t row, std::int16_t column, std::int16_t& result,
                 base::TextView allowed, base::TextSpan buffer, std::int16_t colour,
                 std::int16_t count);

}  // namespace screen

// Terminal input to PC key codes: the parser's canonical keys mapped through
// the PC keyboard's table (pc/sim/keyboard.h), keys a PC keyboard does not
// have left out, cursor reports passed on and the job-control keys as the
// signals the tty would have raised.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "glyf/terminal/key_parser.h"
#include "pc/key_codes.h"

namespace glyf {

struct InputEvent {
  enum class Kind { kKey, kCursorReport, kSignal };
  Kind kind = Kind::kKey;
  pc::KeyCode key = 0;
  int row = 0;  // cursor report, 1-based
  int column = 0;
  int signal_number = 0;  // kSignal: what the tty would have raised for the key
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

struct DecodeResult {
  std::vector<InputEvent> events;
  std::size_t consumed = 0;  // bytes past this are the start of an unfinished sequence
};

// As ParseInput, with each key as the PC's key code.
DecodeResult DecodeInput(std::string_view bytes, const DecoderOptions& options, bool pause);

}  // namespace glyf

// The ways glyf itself refuses to start, as std::error_code values of its
// own category, beside errno's and the MIDI systems' (midi/midi_error.h).
#pragma once

#include <system_error>

namespace glyf {

enum class GlyfError {
  kNotATerminal = 1,  // standard input or output is no terminal
  kDumbTerminal,      // TERM=dumb: the cursor cannot be placed
  kTerminalTooSmall,  // fewer than 80x24 cells
  kNotAFolder,        // the drive is there, but no folder
  kNotPrivate,        // the default drive is another user's or writable by all
  kNoConfig,          // --send on a drive with no GLYF.CFG yet
  kConfigRefused,     // --send with a GLYF.CFG the program would not take
  kNameRefused,       // --send with a name the field would not take
  kListRefused,       // --names with a list that is no list of names the field takes
  kNoKeys,            // --names - on a terminal run with no terminal for the keys
  kNoSuchPort,        // --port matches no MIDI output port
  kAmbiguousPort,     // --port matches several
};

const std::error_category& GlyfCategory();

inline std::error_code make_error_code(GlyfError e) {
  return {static_cast<int>(e), GlyfCategory()};
}

}  // namespace glyf

template <>
struct std::is_error_code_enum<glyf::GlyfError> : std::true_type {};

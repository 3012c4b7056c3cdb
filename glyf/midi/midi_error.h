// The ways a MIDI system or output fails, as std::error_code values of glyf's
// own category: the kinds RtMidi reports, and those glyf finds out itself.
#pragma once

#include <system_error>

namespace glyf {

enum class MidiError {
  // As RtMidi reports them (RtMidiError::Type).
  kWarning = 1,
  kDebugWarning,
  kUnspecified,
  kNoDevicesFound,
  kInvalidDevice,
  kMemory,
  kInvalidParameter,
  kInvalidUse,
  kDriver,
  kSystem,
  kThread,
  // Found by glyf.
  kPortGone,        // the chosen port is no longer in the system's list
  kMessageTooLong,  // longer than the system passes on in one piece
  kNoPortChosen,
};

const std::error_category& MidiCategory();

inline std::error_code make_error_code(MidiError e) {
  return {static_cast<int>(e), MidiCategory()};
}

}  // namespace glyf

template <>
struct std::is_error_code_enum<glyf::MidiError> : std::true_type {};

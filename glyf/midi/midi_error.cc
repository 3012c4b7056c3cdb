/*
 * Gives MidiError values their texts and the category that makes them std::error_code values. The
 * texts are general; code that knows the port or file puts its own words beside the code in an
 * Error, as PortGone() does.
 */
#include "glyf/midi/midi_error.h"

#include <string>

namespace glyf {
namespace {

class Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "midi"; }
  std::string message(int value) const override {
    // There is no default case, so a compiler that checks enum switches can point out an
    // enumerator added without a text. Numbers outside the enum fall through to the last return.
    switch (static_cast<MidiError>(value)) {
      case MidiError::kWarning:
        return "MIDI warning";
      case MidiError::kDebugWarning:
        return "MIDI debug warning";
      case MidiError::kUnspecified:
        return "MIDI output error";
      case MidiError::kNoDevicesFound:
        return "no MIDI devices found";
      case MidiError::kInvalidDevice:
        return "invalid MIDI device";
      case MidiError::kMemory:
        return "out of memory in the MIDI library";
      case MidiError::kInvalidParameter:
        return "invalid parameter to the MIDI library";
      case MidiError::kInvalidUse:
        return "invalid use of the MIDI library";
      case MidiError::kDriver:
        return "MIDI driver error";
      case MidiError::kSystem:
        return "MIDI system error";
      case MidiError::kThread:
        return "MIDI thread error";
      case MidiError::kPortGone:
        return "the MIDI port has gone";
      case MidiError::kMessageTooLong:
        return "the message is too long for the MIDI system";
      case MidiError::kNoPortChosen:
        return "no MIDI port chosen";
    }
    return "unknown MIDI error";
  }
};

}  // namespace

const std::error_category& MidiCategory() {
  // Built on the first call, so codes can be made even during static initialisation.
  static const Category category;
  return category;
}

}  // namespace glyf

/*
 * Turns JackError values into std::error_code values and their texts. make_error_code() pairs the
 * enum's number with the category object, and message() casts that number back to pick the words.
 */
#include "glyf/midi/jack/jack_error.h"

#include <string>

namespace glyf::jack {
namespace {

class Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "jack"; }
  std::string message(int value) const override {
    switch (static_cast<JackError>(value)) {
      case JackError::kNoServer:
        return "no JACK server is running";
      case JackError::kServerGone:
        return "the JACK server has gone";
      case JackError::kTimedOut:
        return "the JACK server does not answer";
      case JackError::kTooLarge:
        return "the message is too large for one JACK MIDI event";
      case JackError::kPortNotFound:
        return "no such JACK MIDI input port";
      case JackError::kPortRefused:
        return "the JACK server refused the port";
      case JackError::kNoOutput:
        return "no JACK output port is open";
    }
    // Reached by a number outside the enum, such as 0, since the enumerators start at 1.
    return "unknown JACK error";
  }
};

}  // namespace

const std::error_category& JackCategory() {
  // Categories compare by address, so codes match only while they share this object.
  static const Category category;
  return category;
}

std::error_code make_error_code(JackError e) {
  return {static_cast<int>(e), JackCategory()};
}

}  // namespace glyf::jack

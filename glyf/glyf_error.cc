/*
 * Gives glyf's own start-up refusals a std::error_category, so that they travel as std::error_code
 * beside the system's. A GlyfError converts to a code through make_error_code, which pairs its
 * number with the category object here. The texts are short and general; the caller that refuses
 * adds the details in its Error.
 */
#include "glyf/glyf_error.h"

#include <string>

namespace glyf {
namespace {

class Category : public std::error_category {
 public:
  const char* name() const noexcept override { return "glyf"; }
  std::string message(int value) const override {
    switch (static_cast<GlyfError>(value)) {
      case GlyfError::kNotATerminal:
        return "not a terminal";
      case GlyfError::kDumbTerminal:
        return "a terminal that cannot place the cursor";
      case GlyfError::kTerminalTooSmall:
        return "a terminal smaller than 80x24";
      case GlyfError::kNotAFolder:
        return "not a folder";
      case GlyfError::kNotPrivate:
        return "a drive folder others can write to";
      case GlyfError::kNoConfig:
        return "no GLYF.CFG yet";
      case GlyfError::kConfigRefused:
        return "a GLYF.CFG the program would not take";
      case GlyfError::kNameRefused:
        return "a name the field refuses";
      case GlyfError::kListRefused:
        return "a list of names refused";
      case GlyfError::kNoKeys:
        return "no terminal for the keys";
      case GlyfError::kNoSuchPort:
        return "no such MIDI output port";
      case GlyfError::kAmbiguousPort:
        return "more than one MIDI output port matches";
    }
    // Reached by a number outside the enum, such as 0 or 13, since each case returns.
    return "unknown glyf error";
  }
};

}  // namespace

const std::error_category& GlyfCategory() {
  // Error categories compare by address, so all codes must share this one object. It is built at
  // the first call.
  static const Category category;
  return category;
}

}  // namespace glyf

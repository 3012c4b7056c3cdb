/*
 * Parses a name message strictly from front to back and gives nothing at the first byte that does
 * not fit. Reader holds the position, and a take that fails leaves it where it was, so the parser
 * can try one form of a character and then the other at the same place.
 */
#include "frontend/name_reading.h"

#include "app/name_message.h"
#include "app/name_message_format.h"

namespace frontend {
namespace {

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Takes the bytes when they come next.
  bool Take(std::span<const std::uint8_t> expected) {
    // at_ never passes the size, so this subtraction cannot wrap.
    if (bytes_.size() - at_ < expected.size()) return false;
    std::size_t i = at_;
    for (std::uint8_t b : expected)
      if (bytes_[i++] != b) return false;
    at_ = i;
    return true;
  }
  bool Take(std::uint8_t expected) { return Take(std::span<const std::uint8_t>(&expected, 1)); }
  bool TakeAny(std::uint8_t& byte) {
    if (at_ == bytes_.size()) return false;
    byte = bytes_[at_++];
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::optional<std::string> NameInMessage(std::span<const std::uint8_t> message) {
  using namespace app::name_format;
  Reader r(message);
  // Any unit's: the device byte is the SysEx ID the message was sent to.
  const std::span<const std::uint8_t> opening(kOpening);
  std::uint8_t device = 0;
  if (!r.Take(opening.first(kDeviceIdByte)) || !r.TakeAny(device) || device > 0x7F ||
      !r.Take(opening.subspan(kDeviceIdByte + 1)))
    return std::nullopt;
  for (int i = 0; i < kRunRepeats; ++i)
    if (!r.Take(kFirstRunPiece)) return std::nullopt;
  if (!r.Take(kFirstRunEnd)) return std::nullopt;
  for (int i = 0; i < kRunRepeats; ++i)
    if (!r.Take(kSecondRunPiece)) return std::nullopt;
  std::string name;
  // The end is tried before each character, so a message with no characters gives an empty name,
  // not nothing.
  while (!r.Take(kEnd)) {
    std::uint8_t code = 0;
    if (r.Take(kCodeFollows)) {
      if (!r.TakeAny(code)) return std::nullopt;
    } else {
      int steps = 0;
      while (steps <= kMostDigitSteps && r.Take(kDigitStep)) ++steps;
      // The count stops at kMostDigitSteps + 1, enough to tell a run that is too long; zero steps
      // means that neither form of a character is here.
      if (steps == 0 || steps > kMostDigitSteps) return std::nullopt;
      // One step stands for kFirstDigitCode itself, three steps for kFirstDigitCode + 2.
      code = static_cast<std::uint8_t>(kFirstDigitCode + steps - 1);
    }
    char c = 0;
    // Length is tested before the character is added, so one too many refuses the message instead
    // of cutting the name short.
    if (!CharacterOfCode(code, c) || name.size() == app::kMaxNameLength || !r.Take(kCharacterEnd))
      return std::nullopt;
    name += c;
  }
  if (!r.AtEnd()) return std::nullopt;
  return name;
}

}  // namespace frontend

#include "frontend/name_reading.h"

#include <initializer_list>

namespace frontend {
namespace {

constexpr std::size_t kMaxNameLength = 16;
// The events before every name: sixteen 09 12 00, 08 12 00, sixteen 09 22 00.
constexpr int kRunRepeats = 16;
// A digit is typed as 1-10 steps of 09 00 00 from code 50h ('0').
constexpr std::uint8_t kFirstDigitCode = 0x50;
constexpr int kMostDigitSteps = 10;

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Takes the bytes when they come next.
  bool Take(std::initializer_list<std::uint8_t> expected) {
    if (bytes_.size() - at_ < expected.size()) return false;
    std::size_t i = at_;
    for (std::uint8_t b : expected)
      if (bytes_[i++] != b) return false;
    at_ = i;
    return true;
  }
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

// ASCII of a character code: 40h-7Fh are space to _, 25h-3Fh are ` to z.
std::optional<char> CharacterOf(std::uint8_t code) {
  if (code >= 0x40 && code <= 0x7F) return static_cast<char>(code - 32);
  if (code >= 0x25 && code <= 0x3F) return static_cast<char>(code + 59);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> NameInMessage(std::span<const std::uint8_t> message) {
  Reader r(message);
  // F0, Kurzweil 07h, device 00h, K2000 78h, then the type byte 14h.
  if (!r.Take({0xF0, 0x07, 0x00, 0x78, 0x14})) return std::nullopt;
  for (int i = 0; i < kRunRepeats; ++i)
    if (!r.Take({0x09, 0x12, 0x00})) return std::nullopt;
  if (!r.Take({0x08, 0x12, 0x00})) return std::nullopt;
  for (int i = 0; i < kRunRepeats; ++i)
    if (!r.Take({0x09, 0x22, 0x00})) return std::nullopt;
  std::string name;
  while (!r.Take({0xF7})) {
    std::uint8_t code = 0;
    if (r.Take({0x0D, 0x40})) {
      if (!r.TakeAny(code)) return std::nullopt;
    } else {
      int steps = 0;
      while (steps <= kMostDigitSteps && r.Take({0x09, 0x00, 0x00})) ++steps;
      if (steps == 0 || steps > kMostDigitSteps) return std::nullopt;
      code = static_cast<std::uint8_t>(kFirstDigitCode + steps - 1);
    }
    std::optional<char> c = CharacterOf(code);
    if (!c || name.size() == kMaxNameLength || !r.Take({0x09, 0x13, 0x00, 0x08, 0x13, 0x00}))
      return std::nullopt;
    name += *c;
  }
  if (!r.AtEnd()) return std::nullopt;
  return name;
}

}  // namespace frontend

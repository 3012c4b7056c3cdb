/*
 * Parses a message strictly from front to back and gives back the name spelled in it, or nothing
 * at the first byte that doesn't fit. A cursor over the caller's bytes matches fixed pieces in
 * order, and each character code is turned back into a character by searching the app's own
 * encoding. No partial name is ever returned.
 */
#include "web/name_reader.h"

#include <array>

#include "app/name_message.h"

namespace web {
namespace {

// Before the name: F0, Kurzweil 07h, device 00h, K2000 78h, type 14h; then
// sixteen 09 12 00, one 08 12 00 and sixteen 09 22 00. Each character is
// 0D 40 and its code, or (for codes 50h-59h) one to ten 09 00 00; then
// 09 13 00 08 13 00. F7 ends the message.
constexpr std::array<std::uint8_t, 5> kOpening = {0xF0, 0x07, 0x00, 0x78, 0x14};
constexpr std::array<std::uint8_t, 3> kFirstRunPiece = {0x09, 0x12, 0x00};
constexpr std::array<std::uint8_t, 3> kFirstRunEnd = {0x08, 0x12, 0x00};
constexpr std::array<std::uint8_t, 3> kSecondRunPiece = {0x09, 0x22, 0x00};
constexpr std::array<std::uint8_t, 3> kDigitStep = {0x09, 0x00, 0x00};
constexpr std::array<std::uint8_t, 6> kCharacterEnd = {0x09, 0x13, 0x00, 0x08, 0x13, 0x00};
constexpr std::uint8_t kCodeIntroducer[] = {0x0D, 0x40};
constexpr std::uint8_t kSysExEnd = 0xF7;
constexpr int kRunRepeats = 16;
constexpr std::uint8_t kFirstDigitStepCode = 0x50;
constexpr int kMaxDigitSteps = 10;

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Moves on only after a full match, so a failed try leaves the position alone and the caller can
  // test for another piece there.
  bool Take(std::span<const std::uint8_t> expected) {
    // at_ never passes the size, so this subtraction can't wrap.
    if (bytes_.size() - at_ < expected.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (bytes_[at_ + i] != expected[i]) return false;
    at_ += expected.size();
    return true;
  }
  bool TakeCode(std::uint8_t& code) {
    if (at_ >= bytes_.size()) return false;
    code = bytes_[at_++];
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

std::optional<char> CharacterFor(std::uint8_t code) {
  // Ascending order decides shared codes: the lowest character wins.
  for (int c = ' '; c <= '}'; ++c)
    if (app::CharacterCode(static_cast<char>(c)) == code) return static_cast<char>(c);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> NameInMessage(std::span<const std::uint8_t> message) {
  Reader r(message);
  if (!r.Take(kOpening)) return std::nullopt;
  for (int i = 0; i < kRunRepeats; ++i)
    if (!r.Take(kFirstRunPiece)) return std::nullopt;
  if (!r.Take(kFirstRunEnd)) return std::nullopt;
  for (int i = 0; i < kRunRepeats; ++i)
    if (!r.Take(kSecondRunPiece)) return std::nullopt;
  std::string name;
  // An F7 right here gives an empty name, which is distinct from no name.
  while (!r.Take(std::span<const std::uint8_t>(&kSysExEnd, 1))) {
    std::uint8_t code = 0;
    if (r.Take(kCodeIntroducer)) {
      if (!r.TakeCode(code)) return std::nullopt;
    } else {
      int steps = 0;
      while (steps < kMaxDigitSteps && r.Take(kDigitStep)) ++steps;
      if (steps == 0) return std::nullopt;
      // Three steps give 50h + 3 - 1 = 52h.
      code = static_cast<std::uint8_t>(kFirstDigitStepCode + steps - 1);
    }
    std::optional<char> c = CharacterFor(code);
    // The length is tested before appending, so a name of exactly kMaxNameLength passes.
    if (!c || !r.Take(kCharacterEnd) || name.size() >= app::kMaxNameLength) return std::nullopt;
    name += *c;
  }
  // Bytes after F7 disqualify the message.
  if (!r.AtEnd()) return std::nullopt;
  return name;
}

}  // namespace web

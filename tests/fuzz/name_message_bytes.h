// The bytes of a name message, built from app/name_message_format.h as
// app/name_message sends them, for the fuzz targets that need real ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/name_message_format.h"

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

namespace detail {
template <std::size_t N>
void Append(Bytes& out, const std::uint8_t (&bytes)[N]) {
  out.insert(out.end(), bytes, bytes + N);
}
}  // namespace detail

// The message app/name_message sends for the name, built from the format.
inline Bytes NameMessage(const std::string& name) {
  using namespace app::name_format;
  using detail::Append;
  Bytes m;
  Append(m, kOpening);
  for (int i = 0; i < kRunRepeats; ++i) Append(m, kFirstRunPiece);
  Append(m, kFirstRunEnd);
  for (int i = 0; i < kRunRepeats; ++i) Append(m, kSecondRunPiece);
  for (char c : name) {
    std::uint8_t code = CharacterCode(c);
    if (int steps = DigitSteps(code); steps > 0) {
      for (int i = 0; i < steps; ++i) Append(m, kDigitStep);
    } else {
      Append(m, kCodeFollows);
      m.push_back(code);
    }
    Append(m, kCharacterEnd);
  }
  m.push_back(kEnd);
  return m;
}

}  // namespace fuzz

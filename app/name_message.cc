/*
 * Sends the name message byte by byte as it is worked out, with no buffer for the whole. Each
 * helper stops at the first byte the interface does not take and passes false up to
 * SendNameMessage's caller.
 */
#include "app/name_message.h"

#include <cstddef>

#include "app/name_message_format.h"

namespace app {
namespace {

template <std::size_t N>
bool SendBytes(const midi::PortSet& ports, const std::uint8_t (&bytes)[N]) {
  for (std::uint8_t b : bytes)
    if (!midi::MpuSendByte(ports, b)) return false;
  return true;
}

template <std::size_t N>
bool SendRepeated(const midi::PortSet& ports, const std::uint8_t (&piece)[N], int times) {
  for (int i = 0; i < times; ++i)
    if (!SendBytes(ports, piece)) return false;
  return true;
}

// The digits are typed as steps up from '0' rather than by their codes.
bool SendCharacter(const midi::PortSet& ports, char c) {
  using namespace name_format;
  std::uint8_t code = CharacterCode(c);
  int steps = DigitSteps(code);
  // '3' has code 53h and goes out as four digit steps; 'A' has code 61h and goes out as 0D 40 61.
  if (steps == 0) {
    if (!SendBytes(ports, kCodeFollows) || !midi::MpuSendByte(ports, code)) return false;
  } else if (!SendRepeated(ports, kDigitStep, steps)) {
    return false;
  }
  return SendBytes(ports, kCharacterEnd);
}

}  // namespace

bool SendNameMessage(const midi::PortSet& ports, base::TextView name) {
  using namespace name_format;
  // These runs and the opening make 5 + 48 + 3 + 48 = 104 bytes ahead of the first character.
  if (!SendBytes(ports, kOpening) || !SendRepeated(ports, kFirstRunPiece, kRunRepeats) ||
      !SendBytes(ports, kFirstRunEnd) || !SendRepeated(ports, kSecondRunPiece, kRunRepeats))
    return false;
  for (std::uint16_t i = 0; i < name.length && i < kMaxNameLength; ++i)
    if (!SendCharacter(ports, name[i])) return false;
  return midi::MpuSendByte(ports, kEnd);
}

}  // namespace app

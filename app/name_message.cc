#include "app/name_message.h"

#include "base/hex.h"

namespace app {
namespace {

// F0, Kurzweil's manufacturer ID 07h, device 00h, K2000 product 78h.
constexpr base::TextView kOpening = "F0070078";
constexpr std::uint8_t kTypeByte = 0x14;
constexpr base::TextView kEnd = "F7";
constexpr base::TextView kCharacterEnd = "091300081300";

// The events that come before every name: sixteen 09 12 00, one 08 12 00,
// then sixteen 09 22 00.
constexpr base::TextView kFirstRunPiece = "091200";
constexpr base::TextView kFirstRunEnd = "081200";
constexpr base::TextView kSecondRunPiece = "092200";
constexpr base::TextView kDigitStep = "090000";
constexpr std::uint16_t kRunRepeats = 16;

using HexRun = base::Text<64>;  // the longest piece: ten digit steps, 60 characters

}  // namespace

std::uint8_t CharacterCode(char c) {
  int a = static_cast<unsigned char>(c);
  return static_cast<std::uint8_t>(a < 96 ? a + 32 : a - 59);
}

bool SendNameMessage(const midi::PortSet& ports, base::TextView name) {
  base::Text<2 * kMaxNameLength> codes;
  for (std::uint16_t i = 0; i < name.length && i < kMaxNameLength; ++i)
    base::AppendHex(codes, CharacterCode(name[i]), 2);

  if (!midi::MpuSendHex(ports, kOpening) || !midi::MpuSendByte(ports, kTypeByte)) return false;
  base::Text<kRunRepeats * 6 + 6> run;
  for (std::uint16_t i = 0; i < kRunRepeats; ++i) run.Append(kFirstRunPiece);
  run.Append(kFirstRunEnd);
  if (!midi::MpuSendHex(ports, run)) return false;
  run.Clear();
  for (std::uint16_t i = 0; i < kRunRepeats; ++i) run.Append(kSecondRunPiece);
  if (!midi::MpuSendHex(ports, run)) return false;

  for (std::uint16_t i = 0; i < codes.length(); i += 2) {
    // The code's digits read as a decimal number that a letter ends: exactly
    // the codes 50h-59h, the digits 0-9, read as 50-59.
    char high = codes[i];
    char low = codes[i + 1];
    int v = high - '0';
    if (low >= '0' && low <= '9') v = v * 10 + (low - '0');
    HexRun piece;
    if (v < 50 || v > 59) {
      piece.Append("0D40");
      piece.Append(high);
      piece.Append(low);
    } else {
      for (int step = 0; step < v - 49; ++step) piece.Append(kDigitStep);
    }
    if (!midi::MpuSendHex(ports, piece) || !midi::MpuSendHex(ports, kCharacterEnd)) return false;
  }
  return midi::MpuSendHex(ports, kEnd);
}

}  // namespace app

// The name message's format: its bytes and the K2000's character codes, the
// one statement of them for the encoder (app/name_message) and for glyf's and
// the page's reading back of a sent name (frontend/name_reading).
// Freestanding and constexpr, so both sides build the same message from it.
#pragma once

#include <cstdint>

namespace app::name_format {

// F0, Kurzweil's manufacturer ID 07h, device 00h, K2000 product 78h, then the
// message type 14h.
inline constexpr std::uint8_t kOpening[] = {0xF0, 0x07, 0x00, 0x78, 0x14};
// Where the device byte is in the opening. A unit takes the message when it
// equals its SysEx ID; the program always sends 00h, and glyf and the page
// may address another unit there.
inline constexpr int kDeviceIdByte = 2;
inline constexpr std::uint8_t kEnd = 0xF7;

// The events that come before every name: kRunRepeats of the first piece,
// one first-run end, then kRunRepeats of the second piece.
inline constexpr std::uint16_t kRunRepeats = 16;
inline constexpr std::uint8_t kFirstRunPiece[] = {0x09, 0x12, 0x00};
inline constexpr std::uint8_t kFirstRunEnd[] = {0x08, 0x12, 0x00};
inline constexpr std::uint8_t kSecondRunPiece[] = {0x09, 0x22, 0x00};

// A character is its code after these two bytes, or, for the digits, 1 to
// kMostDigitSteps digit steps from kFirstDigitCode ('0'); the character end
// follows either.
inline constexpr std::uint8_t kCodeFollows[] = {0x0D, 0x40};
inline constexpr std::uint8_t kDigitStep[] = {0x09, 0x00, 0x00};
inline constexpr std::uint8_t kCharacterEnd[] = {0x09, 0x13, 0x00, 0x08, 0x13, 0x00};

// The two character groups: space to underscore take the codes from 40h,
// backquote onwards the codes from 25h. The second group runs to '}', whose
// last three ({, |, }) land on the codes of space, ! and ": read back, the
// second group ends at z.
inline constexpr char kFirstGroupStart = ' ';
inline constexpr char kFirstGroupEnd = '_';
inline constexpr std::uint8_t kFirstGroupCode = 0x40;
inline constexpr char kSecondGroupStart = '`';
inline constexpr std::uint8_t kSecondGroupCode = 0x25;
inline constexpr char kSecondGroupReadEnd = 'z';

inline constexpr std::uint8_t kFirstDigitCode = kFirstGroupCode + ('0' - kFirstGroupStart);
inline constexpr int kMostDigitSteps = 10;

// Code of a name character (ASCII 32-125).
constexpr std::uint8_t CharacterCode(char c) {
  if (c < kSecondGroupStart)
    return static_cast<std::uint8_t>(c - kFirstGroupStart + kFirstGroupCode);
  return static_cast<std::uint8_t>(c - kSecondGroupStart + kSecondGroupCode);
}

// The character a code stands for, false for a code no character has.
constexpr bool CharacterOfCode(std::uint8_t code, char& c) {
  if (code >= kFirstGroupCode && code <= CharacterCode(kFirstGroupEnd)) {
    c = static_cast<char>(code - kFirstGroupCode + kFirstGroupStart);
    return true;
  }
  if (code >= kSecondGroupCode && code <= CharacterCode(kSecondGroupReadEnd)) {
    c = static_cast<char>(code - kSecondGroupCode + kSecondGroupStart);
    return true;
  }
  return false;
}

// The digit steps that type a code, 0 for a code that is no digit.
constexpr int DigitSteps(std::uint8_t code) {
  if (code < kFirstDigitCode || code >= kFirstDigitCode + kMostDigitSteps) return 0;
  return code - kFirstDigitCode + 1;
}

}  // namespace app::name_format

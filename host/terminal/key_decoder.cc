#include "host/terminal/key_decoder.h"

#include <optional>

#include "host/terminal/cp437.h"

namespace host {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kDelete = 0x7F;
constexpr KeyCode kCtrlBackspace = 127;
constexpr KeyCode kCtrlEnter = 10;
constexpr KeyCode kShiftTab = -15;
constexpr KeyCode kCtrlAt = -3;  // Ctrl+2 / Ctrl+Space: NUL with scan code 3

// xterm's modifier parameter is 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8).
struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

Modifiers FromParameter(int parameter) {
  int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & (2 | 8)) != 0, (bits & 4) != 0};
}

// The scan codes of an extended key in the four states the BIOS tells
// apart; like the BIOS, Alt wins over Ctrl, and Ctrl over Shift.
struct ExtendedKey {
  int plain, shift, ctrl, alt;
};

KeyCode Extended(const ExtendedKey& k, Modifiers m) {
  if (m.alt) return -k.alt;
  if (m.ctrl) return -k.ctrl;
  if (m.shift) return -k.shift;
  return -k.plain;
}

constexpr ExtendedKey kUp{72, 72, 141, 152};
constexpr ExtendedKey kDown{80, 80, 145, 160};
constexpr ExtendedKey kRight{77, 77, 116, 157};
constexpr ExtendedKey kLeft{75, 75, 115, 155};
constexpr ExtendedKey kHome{71, 71, 119, 151};
constexpr ExtendedKey kEnd{79, 79, 117, 159};
constexpr ExtendedKey kPageUp{73, 73, 132, 153};
constexpr ExtendedKey kPageDown{81, 81, 118, 161};
constexpr ExtendedKey kInsert{82, 82, 146, 162};
constexpr ExtendedKey kDeleteKey{83, 83, 147, 163};

// F1-F10 run in blocks of ten; F11 and F12 came later with codes of their own.
ExtendedKey FunctionKey(int n) {
  if (n <= 10) return {58 + n, 83 + n, 93 + n, 103 + n};
  return {122 + n, 124 + n, 126 + n, 128 + n};
}

// Alt with a character key: its scan code (Alt+A is 0, 30).
std::optional<KeyCode> AltCharacter(std::uint8_t c) {
  static constexpr char kRows[][11] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kRowStart[] = {16, 30, 44};
  if (c >= 'A' && c <= 'Z') c = static_cast<std::uint8_t>(c - 'A' + 'a');
  for (int r = 0; r < 3; ++r)
    for (int i = 0; kRows[r][i]; ++i)
      if (kRows[r][i] == c) return -(kRowStart[r] + i);
  if (c >= '1' && c <= '9') return -(120 + c - '1');
  switch (c) {
    case '0':
      return -129;
    case '-':
      return -130;
    case '=':
      return -131;
    case '[':
      return -26;
    case ']':
      return -27;
    case ';':
      return -39;
    case '\'':
      return -40;
    case '`':
      return -41;
    case '\\':
      return -43;
    case ',':
      return -51;
    case '.':
      return -52;
    case '/':
      return -53;
    case ' ':
      return -57;
    case '\r':
      return -28;
    case '\t':
      return -165;
    case kBackspace:
    case kDelete:
      return -14;
    default:
      break;
  }
  // Ctrl+Alt+letter arrives as ESC and the control character.
  if (c >= 1 && c <= 26) return AltCharacter(static_cast<std::uint8_t>('a' + c - 1));
  return std::nullopt;
}

// A key reported as a code point with modifiers (CSI u and modifyOtherKeys).
std::optional<KeyCode> OtherKey(int key, Modifiers m) {
  switch (key) {
    case 13:
      if (m.alt) return -28;
      return m.ctrl ? kCtrlEnter : 13;
    case 9:
      if (m.alt) return -165;
      if (m.shift) return kShiftTab;
      return m.ctrl ? -148 : 9;
    case 8:
    case 127:
      if (m.alt) return -14;
      return m.ctrl ? kCtrlBackspace : 8;
    case 27:
      return 27;
    default:
      break;
  }
  if (key < 0x20 || key > 0x10FFFF) return std::nullopt;
  if (key < 0x7F) {
    auto c = static_cast<std::uint8_t>(key);
    if (m.alt) return AltCharacter(c);
    if (m.ctrl) {
      if (c >= 'a' && c <= 'z') return c - 'a' + 1;
      if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
      switch (c) {
        case '2':
        case '@':
          return kCtrlAt;
        case '6':
          return 0x1E;
        case '[':
          return 27;
        case '\\':
          return 0x1C;
        case ']':
          return 0x1D;
        case '-':
          return 0x1F;
        case ' ':
          return ' ';
        default:
          return std::nullopt;
      }
    }
    if (m.shift && c >= 'a' && c <= 'z') return c - 'a' + 'A';
    return c;
  }
  std::uint8_t pc = Cp437FromUnicode(static_cast<char32_t>(key));
  if (pc == 0 || m.alt || m.ctrl) return std::nullopt;
  return pc;
}

// A byte that stands for itself.
std::optional<KeyCode> PlainByte(std::uint8_t b, const DecoderOptions& options) {
  if (b == options.erase) return 8;
  if (b == kBackspace || b == kDelete) return kCtrlBackspace;
  if (b == 0) return kCtrlAt;
  return b;
}

struct Csi {
  char private_marker = 0;  // '<', '=', '>' or '?' before the parameters
  std::vector<int> parameters;
  char final = 0;
  int Parameter(std::size_t i, int fallback) const {
    return i < parameters.size() && parameters[i] >= 0 ? parameters[i] : fallback;
  }
};

void Emit(DecodeResult& r, std::optional<KeyCode> key) {
  if (key) r.events.push_back({InputEvent::Kind::kKey, *key, 0, 0});
}

std::optional<KeyCode> CursorKey(char final, Modifiers m) {
  switch (final) {
    case 'A':
      return Extended(kUp, m);
    case 'B':
      return Extended(kDown, m);
    case 'C':
      return Extended(kRight, m);
    case 'D':
      return Extended(kLeft, m);
    case 'H':
      return Extended(kHome, m);
    case 'F':
      return Extended(kEnd, m);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Extended(FunctionKey(final - 'P' + 1), m);
    default:
      return std::nullopt;
  }
}

std::optional<KeyCode> TildeKey(int number, Modifiers m) {
  switch (number) {
    case 1:
    case 7:
      return Extended(kHome, m);
    case 2:
      return Extended(kInsert, m);
    case 3:
      return Extended(kDeleteKey, m);
    case 4:
    case 8:
      return Extended(kEnd, m);
    case 5:
      return Extended(kPageUp, m);
    case 6:
      return Extended(kPageDown, m);
    default:
      break;
  }
  static constexpr int kFunctionNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int i = 0; i < 12; ++i)
    if (kFunctionNumbers[i] == number) return Extended(FunctionKey(i + 1), m);
  return std::nullopt;
}

void DecodeCsi(const Csi& csi, const DecoderOptions& options, DecodeResult& r) {
  if (csi.private_marker != 0) return;  // replies and reports the program never asked for
  Modifiers m = FromParameter(csi.Parameter(1, 1));
  switch (csi.final) {
    case '~':
      if (csi.Parameter(0, 0) == 27) {
        Emit(r, OtherKey(csi.Parameter(2, 0), FromParameter(csi.Parameter(1, 1))));
      } else {
        Emit(r, TildeKey(csi.Parameter(0, 0), m));
      }
      return;
    case 'u':
      Emit(r, OtherKey(csi.Parameter(0, 0), m));
      return;
    case 'Z':
      Emit(r, kShiftTab);
      return;
    case 'R':
      if (options.expect_cursor_report) {
        r.events.push_back(
            {InputEvent::Kind::kCursorReport, 0, csi.Parameter(0, 1), csi.Parameter(1, 1)});
        return;
      }
      break;
    default:
      break;
  }
  Emit(r, CursorKey(csi.final, m));
}

enum class Parse { kDone, kUnfinished, kMalformed };

// Parses CSI parameters and final byte from bytes[i]; i is left past them.
Parse ParseCsi(std::string_view bytes, std::size_t& i, Csi& csi) {
  if (i < bytes.size() &&
      (bytes[i] == '<' || bytes[i] == '=' || bytes[i] == '>' || bytes[i] == '?'))
    csi.private_marker = bytes[i++];
  int value = -1;
  bool in_sub_parameter = false;
  while (i < bytes.size()) {
    auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b >= '0' && b <= '9') {
      if (!in_sub_parameter) value = (value < 0 ? 0 : value) * 10 + (b - '0');
      if (value > 0x10FFFF) value = 0x110000;
    } else if (b == ';') {
      csi.parameters.push_back(value);
      value = -1;
      in_sub_parameter = false;
    } else if (b == ':') {
      in_sub_parameter = true;  // kitty's alternate keys: only the first value counts
    } else if (b >= 0x20 && b <= 0x2F) {
      // An intermediate byte: no key this decoder knows uses one.
      csi.private_marker = static_cast<char>(b);
    } else if (b >= 0x40 && b <= 0x7E) {
      csi.parameters.push_back(value);
      csi.final = static_cast<char>(b);
      ++i;
      return Parse::kDone;
    } else {
      return Parse::kMalformed;
    }
    ++i;
  }
  return Parse::kUnfinished;
}

// One key starting with ESC at bytes[start]; returns the bytes it took, or 0
// when the sequence is not finished yet.
std::size_t DecodeEscape(std::string_view bytes, std::size_t start, const DecoderOptions& options,
                         bool pause, DecodeResult& r) {
  std::size_t n = bytes.size() - start;
  if (n == 1) {
    if (!pause) return 0;
    Emit(r, 27);
    return 1;
  }
  auto second = static_cast<std::uint8_t>(bytes[start + 1]);
  if (second == '[') {
    std::size_t i = start + 2;
    if (i < bytes.size() && bytes[i] == '[') {
      // The Linux console's F1-F5: ESC [ [ A..E.
      if (i + 1 >= bytes.size()) {
        if (!pause) return 0;
        return i + 1 - start;
      }
      char f = bytes[i + 1];
      if (f >= 'A' && f <= 'E') Emit(r, Extended(FunctionKey(f - 'A' + 1), {}));
      return i + 2 - start;
    }
    if (i == bytes.size()) {
      if (!pause) return 0;
      Emit(r, AltCharacter('['));
      return 2;
    }
    Csi csi;
    switch (ParseCsi(bytes, i, csi)) {
      case Parse::kDone:
        DecodeCsi(csi, options, r);
        return i - start;
      case Parse::kUnfinished:
        if (!pause && n < kMaxSequenceBytes) return 0;
        return n;  // never finished: dropped
      case Parse::kMalformed:
        return i - start;  // dropped up to the byte that broke it
    }
  }
  if (second == 'O') {
    std::size_t i = start + 2;
    int modifier = 1;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
      modifier = bytes[i] - '0';
      ++i;
    }
    if (i >= bytes.size()) {
      if (!pause && i - start < kMaxSequenceBytes) return 0;
      if (i == start + 2) Emit(r, AltCharacter('o'));
      return i - start;
    }
    char f = bytes[i];
    Modifiers m = FromParameter(modifier);
    if (f == 'M') {
      Emit(r, 13);  // keypad Enter
    } else if (f >= 'j' && f <= 'y') {
      static constexpr char kKeypad[] = "*+,-./0123456789";
      Emit(r, static_cast<std::uint8_t>(kKeypad[f - 'j']));
    } else if (f == 'X') {
      Emit(r, '=');
    } else if (static_cast<unsigned char>(f) < 0x20 || static_cast<unsigned char>(f) >= 0x7F) {
      // Not a sequence after all: Alt+O, and the byte is read on its own.
      Emit(r, AltCharacter('o'));
      return i - start;
    } else {
      Emit(r, CursorKey(f, m));
    }
    return i + 1 - start;
  }
  if (second == kEsc) {
    // Escape pressed twice: the first is the key; the second starts afresh.
    Emit(r, 27);
    return 1;
  }
  if (second >= 0x80) {
    Emit(r, 27);
    return 1;
  }
  Emit(r, AltCharacter(second));
  return 2;
}

// The length of a UTF-8 sequence from its first byte; 0 for a byte that
// cannot start one.
int Utf8Length(std::uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

DecodeResult DecodeInput(std::string_view bytes, const DecoderOptions& options, bool pause) {
  DecodeResult r;
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b == kEsc) {
      std::size_t taken = DecodeEscape(bytes, i, options, pause, r);
      if (taken == 0) break;
      i += taken;
      continue;
    }
    if (b < 0x80) {
      Emit(r, PlainByte(b, options));
      ++i;
      continue;
    }
    int length = Utf8Length(b);
    if (length == 0) {
      ++i;  // a stray continuation byte or an invalid lead
      continue;
    }
    std::size_t have = 1;
    while (have < static_cast<std::size_t>(length) && i + have < bytes.size() &&
           (static_cast<std::uint8_t>(bytes[i + have]) & 0xC0) == 0x80)
      ++have;
    if (have < static_cast<std::size_t>(length)) {
      if (i + have == bytes.size() && !pause) break;  // the rest is on its way
      i += have;                                      // cut short: dropped
      continue;
    }
    char32_t c = b & (0x7F >> length);
    for (std::size_t k = 1; k < have; ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
    std::uint8_t pc = Cp437FromUnicode(c);
    if (pc != 0) Emit(r, pc);
    i += have;
  }
  r.consumed = i;
  return r;
}

}  // namespace host

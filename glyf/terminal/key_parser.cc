#include "glyf/terminal/key_parser.h"

#include <optional>

#include "frontend/utf8.h"

namespace glyf {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBs = 0x08;
constexpr std::uint8_t kDel = 0x7F;

// xterm's modifier parameter is 1 + (Shift 1 | Alt 2 | Ctrl 4 | Meta 8).
Modifiers FromParameter(int parameter) {
  int bits = parameter > 1 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & (2 | 8)) != 0, (bits & 4) != 0};
}

TerminalEvent Named(Key key, Modifiers m = {}) {
  return {TerminalEvent::Kind::kKey, {key, 0, m}};
}

TerminalEvent Character(char32_t c, Modifiers m = {}) {
  return {TerminalEvent::Kind::kKey, {Key::kCharacter, c, m}};
}

TerminalEvent JobControl(JobControlKey job) {
  return {TerminalEvent::Kind::kJobControl, {}, job};
}

// A job-control key stays one: the tty takes its byte whatever came before.
TerminalEvent WithAlt(TerminalEvent e) {
  if (e.kind == TerminalEvent::Kind::kKey) e.key.modifiers.alt = true;
  return e;
}

Key FunctionKey(int n) {  // 1-12
  return static_cast<Key>(static_cast<int>(Key::kF1) + n - 1);
}

// The job-control key a control character stands for on this tty, if any.
std::optional<JobControlKey> JobControlFor(std::uint8_t b, const DecoderOptions& options) {
  if (b == 0) return std::nullopt;
  if (b == options.interrupt) return JobControlKey::kInterrupt;
  if (b == options.quit) return JobControlKey::kQuit;
  if (b == options.suspend) return JobControlKey::kSuspend;
  return std::nullopt;
}

// A byte below 80h that stands for itself. The tty's job-control characters
// come first: with ISIG on it would have taken them before any other meaning.
TerminalEvent PlainByte(std::uint8_t b, const DecoderOptions& options) {
  if (auto job = JobControlFor(b, options)) return JobControl(*job);
  if (b == options.erase) return Named(Key::kBackspace);
  if (b == kBs || b == kDel) return Named(Key::kBackspace, {.ctrl = true});
  if (b == 0) return Character('@', {.ctrl = true});  // Ctrl+2, Ctrl+Space
  if (b == '\r') return Named(Key::kEnter);
  if (b == '\t') return Named(Key::kTab);
  return Character(b);
}

// A key reported as a code point with modifiers (CSI u and modifyOtherKeys).
// Ctrl (with or without Shift) and a letter or sign whose control character
// is a job-control character is that key, as the plain byte would be.
std::optional<TerminalEvent> CodePointKey(int code, Modifiers m, const DecoderOptions& options) {
  if (m.ctrl && !m.alt && code >= 0x40 && code <= 0x7E)
    if (auto job = JobControlFor(static_cast<std::uint8_t>(code & 0x1F), options))
      return JobControl(*job);
  switch (code) {
    case '\r':
      return Named(Key::kEnter, m);
    case '\t':
      return Named(Key::kTab, m);
    case kBs:
    case kDel:
      return Named(Key::kBackspace, m);
    case kEsc:
      return Named(Key::kEscape, m);
    default:
      break;
  }
  if (code < 0x20 || code > 0x10FFFF) return std::nullopt;
  return Character(static_cast<char32_t>(code), m);
}

struct Csi {
  char private_marker = 0;  // '<', '=', '>' or '?' before the parameters
  std::vector<int> parameters;
  char final = 0;
  int Parameter(std::size_t i, int fallback) const {
    return i < parameters.size() && parameters[i] >= 0 ? parameters[i] : fallback;
  }
};

void Emit(ParseResult& r, std::optional<TerminalEvent> e) {
  if (e) r.events.push_back(*e);
}

// The final letter of CSI and SS3 sequences for cursor and F1-F4 keys.
std::optional<TerminalEvent> CursorKey(char final, Modifiers m) {
  switch (final) {
    case 'A':
      return Named(Key::kUp, m);
    case 'B':
      return Named(Key::kDown, m);
    case 'C':
      return Named(Key::kRight, m);
    case 'D':
      return Named(Key::kLeft, m);
    case 'H':
      return Named(Key::kHome, m);
    case 'F':
      return Named(Key::kEnd, m);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Named(FunctionKey(final - 'P' + 1), m);
    default:
      return std::nullopt;
  }
}

// CSI number ~, in the numbering of VT220 and its descendants (rxvt's 7 and 8
// for Home and End included).
std::optional<TerminalEvent> TildeKey(int number, Modifiers m) {
  switch (number) {
    case 1:
    case 7:
      return Named(Key::kHome, m);
    case 2:
      return Named(Key::kInsert, m);
    case 3:
      return Named(Key::kDelete, m);
    case 4:
    case 8:
      return Named(Key::kEnd, m);
    case 5:
      return Named(Key::kPageUp, m);
    case 6:
      return Named(Key::kPageDown, m);
    default:
      break;
  }
  static constexpr int kFunctionNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (int i = 0; i < 12; ++i)
    if (kFunctionNumbers[i] == number) return Named(FunctionKey(i + 1), m);
  return std::nullopt;
}

void ParsedCsi(const Csi& csi, const DecoderOptions& options, ParseResult& r) {
  if (csi.private_marker != 0) return;  // replies and reports the program never asked for
  Modifiers m = FromParameter(csi.Parameter(1, 1));
  switch (csi.final) {
    case '~':
      if (csi.Parameter(0, 0) == 27) {
        Emit(r, CodePointKey(csi.Parameter(2, 0), m, options));  // modifyOtherKeys: 27;mods;code~
      } else {
        Emit(r, TildeKey(csi.Parameter(0, 0), m));
      }
      return;
    case 'u':
      Emit(r, CodePointKey(csi.Parameter(0, 0), m, options));
      return;
    case 'Z':  // back tab: Shift+Tab, with whatever else the parameter adds
      m.shift = true;
      Emit(r, Named(Key::kTab, m));
      return;
    case 'R':
      if (options.expect_cursor_report) {
        r.events.push_back({TerminalEvent::Kind::kCursorReport,
                            {},
                            JobControlKey::kInterrupt,
                            csi.Parameter(0, 1),
                            csi.Parameter(1, 1)});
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
      // An intermediate byte: no key this parser knows uses one.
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
std::size_t ParseEscape(std::string_view bytes, std::size_t start, const DecoderOptions& options,
                        bool pause, ParseResult& r) {
  std::size_t n = bytes.size() - start;
  if (n == 1) {
    if (!pause) return 0;
    Emit(r, Named(Key::kEscape));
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
      if (f >= 'A' && f <= 'E') Emit(r, Named(FunctionKey(f - 'A' + 1)));
      return i + 2 - start;
    }
    if (i == bytes.size()) {
      if (!pause) return 0;
      Emit(r, Character('[', {.alt = true}));
      return 2;
    }
    Csi csi;
    switch (ParseCsi(bytes, i, csi)) {
      case Parse::kDone:
        ParsedCsi(csi, options, r);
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
      if (i == start + 2) Emit(r, Character('o', {.alt = true}));
      return i - start;
    }
    char f = bytes[i];
    if (f == 'M') {
      Emit(r, Named(Key::kEnter));  // keypad Enter
    } else if (f >= 'j' && f <= 'y') {
      static constexpr char kKeypad[] = "*+,-./0123456789";
      Emit(r, Character(static_cast<std::uint8_t>(kKeypad[f - 'j'])));
    } else if (f == 'X') {
      Emit(r, Character('='));
    } else if (static_cast<unsigned char>(f) < 0x20 || static_cast<unsigned char>(f) >= 0x7F) {
      // Not a sequence after all: Alt+O, and the byte is read on its own.
      Emit(r, Character('o', {.alt = true}));
      return i - start;
    } else {
      Emit(r, CursorKey(f, FromParameter(modifier)));
    }
    return i + 1 - start;
  }
  if (second == kEsc || second >= 0x80) {
    // Escape pressed twice, or ESC before a character of its own: the first
    // is the key; what follows starts afresh.
    Emit(r, Named(Key::kEscape));
    return 1;
  }
  // Alt with a key arrives as ESC and the key's byte.
  Emit(r, WithAlt(PlainByte(second, options)));
  return 2;
}

}  // namespace

ParseResult ParseInput(std::string_view bytes, const DecoderOptions& options, bool pause) {
  ParseResult r;
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b == kEsc) {
      std::size_t taken = ParseEscape(bytes, i, options, pause, r);
      if (taken == 0) break;
      i += taken;
      continue;
    }
    if (b < 0x80) {
      Emit(r, PlainByte(b, options));
      ++i;
      continue;
    }
    frontend::Utf8Sequence s = frontend::Utf8At(bytes, i);
    if (s.expected == 0) {
      ++i;  // a stray continuation byte or an invalid lead
      continue;
    }
    if (!s.complete()) {
      if (i + s.length == bytes.size() && !pause) break;  // the rest is on its way
      i += s.length;                                      // cut short: dropped
      continue;
    }
    // A control character in (overlong) UTF-8 form is no key.
    if (s.code >= 0x20 && s.code != kDel) Emit(r, Character(s.code));
    i += s.length;
  }
  r.consumed = i;
  return r;
}

}  // namespace glyf

// One key, one press of the PC's keyboard on both front ends: every key the
// browser names, with every combination of Shift, Ctrl and Alt, is the press
// glyf's key parser makes of the same key from a terminal (xterm's modifier
// encoding and CSI u), so the one table (pc/sim/keyboard.h) gives both the
// same code. Text is where the two spell a press apart: a terminal reports
// the key and Shift, the browser the character typed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "glyf/terminal/key_parser.h"
#include "web/browser_key.h"

namespace web {
namespace {

struct Spelling {
  std::string_view name;
  std::string csi;  // the sequence with the modifier parameter where "%" stands
};

const Spelling kNamedKeys[] = {
    {"ArrowUp", "\x1b[1;%A"},     {"ArrowDown", "\x1b[1;%B"}, {"ArrowRight", "\x1b[1;%C"},
    {"ArrowLeft", "\x1b[1;%D"},   {"Home", "\x1b[1;%H"},      {"End", "\x1b[1;%F"},
    {"Insert", "\x1b[2;%~"},      {"Delete", "\x1b[3;%~"},    {"PageUp", "\x1b[5;%~"},
    {"PageDown", "\x1b[6;%~"},    {"F1", "\x1b[1;%P"},        {"F2", "\x1b[1;%Q"},
    {"F3", "\x1b[1;%R"},          {"F4", "\x1b[1;%S"},        {"F5", "\x1b[15;%~"},
    {"F6", "\x1b[17;%~"},         {"F7", "\x1b[18;%~"},       {"F8", "\x1b[19;%~"},
    {"F9", "\x1b[20;%~"},         {"F10", "\x1b[21;%~"},      {"F11", "\x1b[23;%~"},
    {"F12", "\x1b[24;%~"},        {"Enter", "\x1b[13;%u"},    {"Tab", "\x1b[9;%u"},
    {"Backspace", "\x1b[127;%u"}, {"Escape", "\x1b[27;%u"},
};

std::string WithModifiers(std::string csi, int parameter) {
  csi.replace(csi.find('%'), 1, std::to_string(parameter));
  return csi;
}

std::optional<pc::sim::KeyPress> FromTerminal(const std::string& bytes) {
  glyf::ParseResult r = glyf::ParseInput(bytes, {}, true);
  if (r.events.size() != 1 || r.events[0].kind != glyf::TerminalEvent::Kind::kKey)
    return std::nullopt;
  return r.events[0].key;
}

TEST(BrowserKeyAndTerminal, NamedKeysAreTheSamePress) {
  for (int bits = 0; bits < 8; ++bits) {
    const bool shift = bits & 1, alt = bits & 2, ctrl = bits & 4;
    const int parameter = 1 + bits;  // xterm: 1 + (Shift 1 | Alt 2 | Ctrl 4)
    for (const Spelling& s : kNamedKeys) {
      const std::string bytes = WithModifiers(s.csi, parameter);
      EXPECT_EQ(KeyPressOf({s.name, 0, shift, ctrl, alt}), FromTerminal(bytes))
          << s.name << " with modifier parameter " << parameter;
    }
  }
}

TEST(BrowserKeyAndTerminal, TextGivesTheSameCode) {
  for (int bits = 0; bits < 8; ++bits) {
    const bool shift = bits & 1, alt = bits & 2, ctrl = bits & 4;
    const int parameter = 1 + bits;
    // With Shift alone both mean the shifted character, which only letters
    // share between the two spellings.
    for (char32_t c = 0x21; c < 0x7F; ++c) {
      if (shift && !(c >= 'a' && c <= 'z')) continue;
      const std::string bytes = "\x1b[" + std::to_string(c) + ";" + std::to_string(parameter) + "u";
      // In a terminal Ctrl with a key whose control character is 03h, 1Ah or
      // 1Ch (C, Z, \ and |) is job control, not a key; the page hands it to
      // the program, which refuses it.
      const char32_t control = c & 0x1F;
      const bool job_control =
          ctrl && !alt && c >= 0x40 && (control == 0x03 || control == 0x1A || control == 0x1C);
      if (job_control) continue;
      std::optional<pc::sim::KeyPress> terminal = FromTerminal(bytes);
      ASSERT_TRUE(terminal) << testing::PrintToString(bytes);
      char32_t typed = shift && !ctrl && !alt ? c - 'a' + 'A' : c;
      EXPECT_EQ(PcKeyCode({"", typed, shift, ctrl, alt}), pc::sim::PcKeyCode(*terminal).value_or(0))
          << "U+" << static_cast<int>(c) << " with modifier parameter " << parameter;
    }
  }
}

}  // namespace
}  // namespace web

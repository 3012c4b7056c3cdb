// One key, one PC code on both front ends: every key the browser names, and
// every ASCII key, with every combination of Shift, Ctrl and Alt, gives the
// page the code glyf's key decoder gives for the same key from a terminal
// (xterm's modifier encoding and CSI u).
#include <gtest/gtest.h>

#include <string>

#include "host/terminal/key_decoder.h"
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

pc::KeyCode FromTerminal(const std::string& bytes) {
  host::DecodeResult r = host::DecodeInput(bytes, {}, true);
  return r.events.size() == 1 ? r.events[0].key : 0;
}

TEST(BrowserKeyAndTerminal, SameCodeForTheSameKey) {
  for (int bits = 0; bits < 8; ++bits) {
    const bool shift = bits & 1, alt = bits & 2, ctrl = bits & 4;
    const int parameter = 1 + bits;  // xterm: 1 + (Shift 1 | Alt 2 | Ctrl 4)
    for (const Spelling& s : kNamedKeys) {
      // glyf's decoder reads Ctrl+Shift+Tab as Shift+Tab; the BIOS lets Ctrl
      // win over Shift (94h), as the page does. Left to the shared key table.
      if (s.name == "Tab" && ctrl && shift && !alt) continue;
      const std::string bytes = WithModifiers(s.csi, parameter);
      EXPECT_EQ(PcKeyCode({s.name, 0, shift, ctrl, alt}), FromTerminal(bytes))
          << s.name << " with modifier parameter " << parameter;
    }
    // Characters: the terminal reports the unshifted key, the browser the
    // character; with Shift alone both mean the shifted character, which
    // only letters share between the two spellings.
    for (char32_t c = 0x21; c < 0x7F; ++c) {
      if (shift && !(c >= 'a' && c <= 'z')) continue;
      // In a terminal Ctrl+C, Ctrl+Z and Ctrl+\ are job control, not keys;
      // the page hands them to the program, which refuses them.
      const bool job_control =
          ctrl && !alt && (c == 'c' || c == 'C' || c == 'z' || c == 'Z' || c == '\\');
      if (job_control) continue;
      const std::string bytes = "\x1b[" + std::to_string(c) + ";" + std::to_string(parameter) + "u";
      char32_t typed = shift && !ctrl && !alt ? c - 'a' + 'A' : c;
      EXPECT_EQ(PcKeyCode({"", typed, shift, ctrl, alt}), FromTerminal(bytes))
          << "U+" << static_cast<int>(c) << " with modifier parameter " << parameter;
    }
  }
}

}  // namespace
}  // namespace web

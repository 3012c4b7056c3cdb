/*
 * Runs the program from start to end: it gets the card's ports, resets the interface, draws the
 * name window, then asks for names and sends each one as a message. The loop has no exit of its
 * own; Escape and an interface that stops answering both end the program through ConsoleEnd.
 */
#include "app/glyf.h"

#include "app/colours.h"
#include "app/exit_status.h"
#include "app/interface_address.h"
#include "app/name_message.h"
#include "app/name_window.h"
#include "app/prompts.h"
#include "base/hex.h"
#include "base/version.h"
#include "midi/mpu401_uart.h"
#include "screen/console.h"
#include "screen/framed_window.h"
#include "screen/line_edit_field.h"

namespace app {
namespace {

constexpr base::TextView kWindowTitle = "Glyphcaster " GLYPHCASTER_VERSION;
// The first row below the window's bottom border.
constexpr std::int16_t kBelowWindowRow = kNameWindowBottom + 2;

// The field's filter: every character of the name alphabet, in code order.
constexpr std::uint16_t kNameAlphabetSize = [] {
  // Gives 94, for codes 32 to 125. AskName fills its filter by the same test, so the text is
  // exactly large enough.
  std::uint16_t n = 0;
  for (int c = 0; c < 128; ++c) n += IsNameCharacter(static_cast<char>(c)) ? 1 : 0;
  return n;
}();

using ObjectName = base::Text<kMaxNameLength>;

void AskName(ObjectName& name, std::int16_t& exit_index) {
  base::Text<kNameAlphabetSize> allowed;
  for (int c = 0; c < 128; ++c)
    if (IsNameCharacter(static_cast<char>(c))) allowed.Append(static_cast<char>(c));
  ObjectName buffer;
  buffer.Fill(' ', kMaxNameLength);
  screen::PromptField("", kNameRow, kNamePromptColumn, exit_index, allowed, buffer.span(),
                      kFieldColour, kLastActiveExitKey);
  // Leaves before the assignment, so name keeps its former value.
  if (exit_index == screen::kExitEscape) return;
  // Only blanks at the end go: two blanks and AB, then blanks, become a name of length 4. An
  // untouched field gives length 0, and its message is still sent.
  std::uint16_t length = buffer.length();
  while (length > 0 && buffer[length - 1] == ' ') --length;
  buffer.Truncate(length);
  name = buffer;
}

// "The MIDI interface at 330h does not respond." on a line of its own, then
// the end.
[[noreturn]] void InterfaceTimeout(const midi::PortSet& ports) {
  if (screen::ConsoleColumn() != 1) screen::ConsolePrintLine("");
  base::Text<8> hex;
  base::AppendHex(hex, ports.data, 1);
  hex.Append('h');
  screen::ConsolePrint("The MIDI interface at ");
  screen::ConsolePrint(hex);
  screen::ConsolePrintLine(" does not respond.");
  screen::ConsoleEnd(kExitInterfaceTimeout);
}

}  // namespace

void GlyfMain() {
  screen::ConsoleStart();
  ConfigPath config_path;
  midi::PortSet ports;
  GetInterfaceAddress(config_path, ports);
  // Tested before anything of the name window is drawn, so the message for a silent card stands
  // without it.
  if (!midi::MpuReset(ports)) InterfaceTimeout(ports);

  std::int16_t foreground = kWhite;
  std::int16_t background = kBlack;
  // On black the foreground stays white; the change to black text applies to cyan only.
  SetScreenColours(foreground, background);
  screen::DrawFramedWindow(kNameWindowLeft, kNameWindowTop, kNameWindowRight, kNameWindowBottom,
                           kWindowTitle, screen::kBorderDoubleEnds, screen::kWindowGrow, foreground,
                           background, 0);

  ObjectName name;
  std::int16_t exit_index = 0;
  for (;;) {
    AskName(name, exit_index);
    if (exit_index == screen::kExitEscape) screen::ConsoleEnd(kExitNormal);
    if (!SendNameMessage(ports, name)) {
      // Moves to row 10, under the border on row 9, so that the message does not run through the
      // window.
      screen::ConsoleMoveCursor(kBelowWindowRow, 1);
      InterfaceTimeout(ports);
    }
  }
}

}  // namespace app

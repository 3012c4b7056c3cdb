/*
 * Settles the port set before the card is first used. The path of the program file gives the path
 * of the configuration file; a usable address stored there is taken silently, and otherwise the
 * welcome screen asks for one and the file is written.
 */
#include "app/interface_address.h"

#include "app/address_prompt.h"
#include "app/card_address.h"
#include "app/config_file.h"
#include "app/exit_status.h"
#include "app/welcome_screen.h"
#include "pc/pc.h"
#include "screen/console.h"

namespace app {
namespace {

[[noreturn]] void NoProgramPath() {
  screen::ConsolePrintLine(
      pc::DosGetVersion().major < kFirstDosWithProgramPath
          ? base::TextView("Glyphcaster needs DOS 3.0 or later.")
          : base::TextView("Glyphcaster cannot find the path of its program file."));
  screen::ConsoleEnd(kExitNoProgramPath);
}

}  // namespace

void GetInterfaceAddress(ConfigPath& path, midi::PortSet& ports) {
  base::Text<kPathTextLength> program_path;
  // Filled before its span is taken, because GetProgramPath refuses a path longer than the span it
  // gets.
  program_path.Fill(' ', kPathTextLength);
  std::uint16_t length = 0;
  GetProgramPath(program_path.span(), length);
  if (length == 0) NoProgramPath();
  FormConfigurationPath(base::TextView(program_path.data(), length), path);

  FirstLine line;
  Stored stored = ReadConfiguration(path, line);
  if (stored == Stored::kLine) {
    BaseAddress stored_address = ReadAddress(line);
    if (stored_address.usable) {
      SetPortSet(stored_address.value, ports);
      return;
    }
    // An unusable address is kept until a new one replaces it.
  } else if (stored == Stored::kEmpty) {
    // With the empty file gone, kLine alone means that a file is there to overwrite.
    DeleteConfiguration(path);
  }

  DrawWelcomeScreen();
  AddressText address;
  SetPortSet(AskAddress(address), ports);
  WriteConfiguration(path, address, stored == Stored::kLine);
  screen::ConsoleClear();
}

}  // namespace app

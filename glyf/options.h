// glyf's command line: the settings of the simulated PC, as an emulator has
// them. The program itself still takes no arguments.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyf {

struct Options {
  std::filesystem::path drive;  // the folder that stands for C:
  std::uint16_t mpu_base = 0x330;
  // --mpu given: the card answers at mpu_base only. Without it the card is
  // jumperless and answers at whatever address the program uses.
  bool mpu_pinned = false;
  std::optional<std::string> port;
  bool port_from_environment = false;  // port came from GLYF_PORT, not --port
  std::optional<std::filesystem::path> syx;
  std::optional<std::filesystem::path> trace;
  bool mono = false;  // a monochrome display adapter instead of the colour one
  bool list = false;
  bool help = false;
  bool version = false;
  // --send NAME...: type each name and Enter on a simulated PC with no screen.
  std::vector<std::string> send;
  bool sending = false;
};

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was good
};

// The drive folder when --drive is not given: $XDG_CONFIG_HOME/glyphcaster,
// else ~/.config/glyphcaster. Empty when neither variable is set.
std::filesystem::path DefaultDrive(const char* xdg_config_home, const char* home);

ParsedOptions ParseOptions(const std::vector<std::string>& arguments,
                           const std::filesystem::path& default_drive);

// GLYF_PORT keeps a port for every run, in --port's forms; --port wins, and an
// empty or unset variable is no choice.
void TakePortFromEnvironment(Options& options, const char* glyf_port);

// The usage, the options and the exit statuses (glyf/exit_status.h).
std::string HelpText();
std::string VersionText();

}  // namespace glyf

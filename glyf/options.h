// glyf's command line: the settings of the simulated PC, as an emulator has
// them. The program itself still takes no arguments.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyf {

struct Options {
  std::filesystem::path drive;  // the folder that stands for C:
  // --drive given: the user chose the folder, and it is taken as it is.
  bool drive_named = false;
  std::uint16_t mpu_base = 0x330;
  // --mpu given: the card answers at mpu_base only. Without it the card is
  // jumperless and answers at whatever address the program uses.
  bool mpu_pinned = false;
  std::optional<std::string> port;
  bool port_from_environment = false;  // port came from GLYF_PORT, not --port
  std::optional<std::filesystem::path> syx;
  std::optional<std::filesystem::path> trace;
  bool mono = false;   // a monochrome display adapter instead of the colour one
  bool quiet = false;  // none of glyf's own lines on standard error but errors
  bool list = false;
  bool help = false;
  bool version = false;
  // --send NAME... or --hex NAME...: type each name and Enter on a simulated
  // PC with no screen.
  std::vector<std::string> send;
  bool sending = false;
  // --hex: each message printed on standard output as a line of hex, and no
  // MIDI system opened.
  bool hex_only = false;
  // --names FILE ("-": standard input): a list of names, typed into the
  // field one at a time as it opens; with --send or --hex, the names sent.
  std::optional<std::string> names_file;
  // --device-id N: the SysEx ID in every name message's device byte.
  std::uint8_t device_id = 0;
  bool device_id_given = false;  // by --device-id, not GLYF_DEVICE_ID
};

enum class OptionId {
  kDrive,
  kMpu,
  kPort,
  kSyx,
  kTrace,
  kMono,
  kQuiet,
  kNames,
  kDeviceId,
  kSend,
  kHex,
  kList,
  kHelp,
  kVersion
};

// What an option takes from the command line after its name.
enum class OptionTakes {
  kNothing,
  kValue,           // --opt=VALUE, --opt VALUE, -oVALUE or -o VALUE
  kEveryWordAfter,  // every later word as it is, options or not
};

// One of glyf's options. The parser and --help are made from the table of
// them, and tests hold the README, the manual and the bash completion to it.
struct OptionSpec {
  OptionId id;
  std::string_view long_name;  // without its "--"; a literal, as getopt reads it
  char short_name;             // '\0': none
  OptionTakes takes;
  std::string_view placeholder;  // what --help calls the value; empty for a flag
  std::string_view help;         // --help's meaning, wrapped when printed
};

std::span<const OptionSpec> OptionSpecs();

struct ParsedOptions {
  Options options;
  std::string error;  // empty when the command line was good
};

// The drive folder when --drive is not given: $XDG_CONFIG_HOME/glyphcaster,
// else ~/.config/glyphcaster. Empty when neither variable is set.
std::filesystem::path DefaultDrive(const char* xdg_config_home, const char* home);

// As GNU tools take options (getopt_long): short ones bundle, a long one may
// be any unambiguous prefix of its name, and "--" ends them. It uses
// getopt's global state, so it runs before any other thread starts.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments,
                           const std::filesystem::path& default_drive);

// GLYF_PORT keeps a port for every run, in --port's forms; --port wins, and an
// empty or unset variable is no choice.
void TakePortFromEnvironment(Options& options, const char* glyf_port);

// GLYF_DEVICE_ID keeps a SysEx ID for every run, as --device-id takes it;
// --device-id wins, and an empty or unset variable is no choice. An error
// (empty when none) says why the variable's value is no SysEx ID.
std::string TakeDeviceIdFromEnvironment(Options& options, const char* glyf_device_id);

// The usage, the options and the exit statuses (glyf/exit_status.h).
std::string HelpText();
std::string VersionText();

}  // namespace glyf

/*
 * Reads the command line into an options record. ParseOptions walks the arguments once from left
 * to right, starting from the drive folder it is given, which DefaultDrive can work out from two
 * environment values, and leaves the card's address to ParseHexAddress. The first mistake ends the
 * walk: its text goes into parsed.error and the options stay as far as they were filled, so the
 * error has to be looked at before they are used. When an option is repeated, its last value
 * holds.
 */
#include "host/options.h"

#include <cctype>

namespace host {
namespace {

constexpr std::uint32_t kHighestBase = 0xFFFE;  // the card needs the port above its base too

// Accepts one to four hex digits with an optional 0x in front and h behind: "330", "0x330" and
// "330h" all give 816. value is written only on success, so a refused text leaves the caller's
// address as it was.
bool ParseHexAddress(std::string text, std::uint16_t& value) {
  // The size test leaves a bare "0x" whole, and its x is then refused as a digit.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text = text.substr(2);
  if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.pop_back();
  // Counted after prefix and suffix are gone: "0xFFFEh" passes, "00330" does not. Four digits at
  // most also keep v within 16 bits.
  if (text.empty() || text.size() > 4) return false;
  std::uint32_t v = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // Each digit moves the earlier ones up by four bits: for "330", v goes 0x3, 0x33, 0x330.
    v = v * 16 +
        static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                       ? c - '0'
                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  // With four digits at most, FFFF is the one value refused here.
  if (v > kHighestBase) return false;
  value = static_cast<std::uint16_t>(v);
  return true;
}

}  // namespace

// A null, empty or relative XDG_CONFIG_HOME is passed over in favour of the home folder. With
// neither usable the result is an empty path, which ParseOptions reports unless --drive replaces
// it.
std::filesystem::path DefaultDrive(const char* xdg_config_home, const char* home) {
  if (xdg_config_home && *xdg_config_home == '/')
    return std::filesystem::path(xdg_config_home) / "glyphcaster";
  if (home && *home) return std::filesystem::path(home) / ".config" / "glyphcaster";
  return {};
}

ParsedOptions ParseOptions(const std::vector<std::string>& arguments,
                           const std::filesystem::path& default_drive) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  o.drive = default_drive;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--trace=a=b" names the file "a=b". "-h=x" is not split and
    // ends as an unknown option.
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    // A value after '=' wins, even an empty one; otherwise the next argument is used up by moving
    // i, whatever it looks like: "--port --list" asks for a port called "--list".
    auto take = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < arguments.size()) return arguments[++i];
      parsed.error = name + " needs a value";
      return std::nullopt;
    };
    bool flag = name == "--list" || name == "--help" || name == "-h" || name == "--version";
    if (flag && value) {
      parsed.error = name + " takes no value";
      return parsed;
    }
    if (name == "--list") {
      o.list = true;
    } else if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (name == "--drive") {
      auto v = take();
      if (!v) return parsed;
      if (v->empty()) {
        parsed.error = "--drive needs a folder";
        return parsed;
      }
      o.drive = *v;
    } else if (name == "--mpu") {
      auto v = take();
      if (!v) return parsed;
      if (!ParseHexAddress(*v, o.mpu_base)) {
        parsed.error = "--mpu needs a hexadecimal port address from 0 to FFFE, not '" + *v + "'";
        return parsed;
      }
    } else if (name == "--port") {
      auto v = take();
      if (!v) return parsed;
      if (v->empty()) {
        parsed.error = "--port needs a number or a name";
        return parsed;
      }
      o.port = *v;
    } else if (name == "--syx" || name == "--trace") {
      auto v = take();
      if (!v) return parsed;
      if (v->empty()) {
        parsed.error = name + " needs a file";
        return parsed;
      }
      (name == "--syx" ? o.syx : o.trace) = std::filesystem::path(*v);
    } else {
      // Quotes the whole argument, because name has already lost anything from '=' on.
      parsed.error = "unknown option '" + arguments[i] + "'";
      return parsed;
    }
  }
  // Checked after the loop so that --drive counts wherever it stands. Help, version and list get
  // by without a drive.
  if (o.drive.empty() && !o.help && !o.version && !o.list)
    parsed.error = "no home folder to keep GLYF.CFG in: set HOME or use --drive";
  return parsed;
}

std::string VersionText() {
  return "glyf (Glyphcaster) 1.2\n";
}

// Fixed text, not built from the parser: an option or default changed elsewhere has to be changed
// here by hand.
std::string HelpText() {
  return R"(Usage: glyf [OPTION]...
Type Kurzweil K2000 object names on the PC keyboard and send each to the
synthesizer as a MIDI system-exclusive name message. The DOS program runs on
a simulated PC whose screen is this terminal (80x25 at least) and whose
MPU-401 card sends to a MIDI output of this machine. Escape ends it.

Options set up the simulated PC; the program itself takes no arguments.
  --drive DIR   the folder that is drive C: (GLYF.CFG lives there); default
                $XDG_CONFIG_HOME/glyphcaster or ~/.config/glyphcaster
  --mpu HEX     the port address of the MPU-401 card (default 330); a GLYF.CFG
                naming another address finds no card there
  --port NAME   the MIDI output: a number from --list, or part of a port's name
                (any case); alsa:NAME or jack:NAME picks the MIDI system.
                Without it: the only hardware port if there is exactly one,
                else a virtual port "Glyphcaster" for other programs to
                connect; with no MIDI system, the file GLYF.SYX in the drive
  --syx FILE    also append every message to FILE (raw F0...F7 bytes)
  --trace FILE  also append every message to FILE as a line of hex bytes
  --list        list the MIDI output ports and exit
  --help        show this help and exit
  --version     show the version and exit

Exit status:
  0   Escape ended the program
  1   glyf could not start: a bad option, no terminal on standard input and
      output, a terminal smaller than 80x25, a MIDI port not found or not
      opened, a drive folder that cannot be made; or the simulated PC failed
  2   the MIDI interface did not respond: no card at the address in GLYF.CFG,
      or the MIDI output failed (the program shows why on its screen)
  3   no program path (DOS before 3.0; GLYF.EXE only)
  4   the processor is older than a 386 (GLYF.EXE only)
  5, 53, 61, 62, 70, 71, 75, 76
      a run-time error, numbered as its message: 5 Illegal function call,
      53 File not found, 61 Disk full, 62 Input past end of file,
      70 Permission denied, 71 Disk not ready, 75 Path/File access error,
      76 Path not found
  128+N  ended by signal N (SIGINT, SIGTERM, SIGHUP); the terminal is restored
)";
}

}  // namespace host

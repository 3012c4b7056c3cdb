#include "glyf/options.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "base/version.h"
#include "glyf/exit_status.h"

namespace glyf {
namespace {

constexpr std::uint32_t kHighestBase = 0xFFFE;  // the card needs the port above its base too

bool ParseHexAddress(std::string text, std::uint16_t& value) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text = text.substr(2);
  if (!text.empty() && (text.back() == 'h' || text.back() == 'H')) text.pop_back();
  if (text.empty() || text.size() > 4) return false;
  std::uint32_t v = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    v = v * 16 +
        static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                       ? c - '0'
                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
  }
  if (v > kHighestBase) return false;
  value = static_cast<std::uint16_t>(v);
  return true;
}

// --help's lines are at most this wide; a meaning's lines after the first
// start below its first word.
constexpr std::size_t kHelpWidth = 78;
constexpr std::size_t kMeaningColumn = 6;

// Appends words to text, each line ending before kHelpWidth; line is where the
// current line starts in text. A word is never split.
void Wrap(const std::vector<std::string>& words, std::string& text, std::size_t line) {
  bool first = true;
  for (const std::string& word : words) {
    if (!first && text.size() - line + 1 + word.size() > kHelpWidth) {
      text += "\n";
      line = text.size();
      text.append(kMeaningColumn, ' ');
    } else if (!first) {
      text += ' ';
    }
    text += word;
    first = false;
  }
  text += "\n";
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.find(' ', at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// One status: its number (or 128+N) and two spaces at least, then its meaning.
void AddStatus(const std::string& status, const std::vector<std::string>& meaning,
               std::string& text) {
  std::size_t line = text.size();
  text += "  " + status;
  std::size_t used = 2 + status.size();
  text.append(used + 2 > kMeaningColumn ? 2 : kMeaningColumn - used, ' ');
  Wrap(meaning, text, line);
}

// The run-time errors share one entry: their numbers on a line of their own,
// then each number with its message.
void AddRunTimeErrors(std::string& text) {
  std::string numbers;
  std::vector<std::string> words = Words("a run-time error, numbered as its message:");
  for (screen::RunTimeError error : app::kRunTimeErrorStatuses) {
    std::string number = std::to_string(static_cast<int>(error));
    auto message = screen::RunTimeErrorMessage(error);
    if (!numbers.empty()) {
      numbers += ", ";
      words.back() += ',';
    }
    numbers += number;
    words.push_back(number + " " + std::string(message.data, message.length));
  }
  text += "  " + numbers + "\n";
  text.append(kMeaningColumn, ' ');
  Wrap(words, text, text.size() - kMeaningColumn);
}

std::string ExitStatusHelp() {
  std::string text = "Exit status:\n";
  bool run_time_errors_listed = false;
  for (const app::ExitStatusMeaning& entry : kExitStatusMeanings) {
    bool signal = entry.status == kExitSignalBase;
    if (!run_time_errors_listed &&
        (signal || entry.status > static_cast<int>(app::kRunTimeErrorStatuses[0]))) {
      AddRunTimeErrors(text);
      run_time_errors_listed = true;
    }
    AddStatus(signal ? "128+N" : std::to_string(entry.status), Words(entry.meaning), text);
  }
  return text;
}

}  // namespace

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
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (name.size() > 2 && name.rfind("-p", 0) == 0) {
      value = name.substr(2);  // -pNAME, as getopt takes it
      name = "-p";
    }
    auto take = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (i + 1 < arguments.size()) return arguments[++i];
      parsed.error = name + " needs a value";
      return std::nullopt;
    };
    bool flag = name == "--list" || name == "-l" || name == "--help" || name == "-h" ||
                name == "--version" || name == "-V" || name == "--send";
    if (flag && value) {
      parsed.error = name + " takes no value";
      return parsed;
    }
    if (name == "--list" || name == "-l") {
      o.list = true;
    } else if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version" || name == "-V") {
      o.version = true;
    } else if (name == "--mono") {
      if (value) {
        parsed.error = "--mono takes no value";
        return parsed;
      }
      o.mono = true;
    } else if (name == "--send") {
      // Every word after it is a name, even one that starts with '-'.
      o.sending = true;
      o.send.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
      if (o.send.empty()) {
        parsed.error = "--send needs at least one name";
        return parsed;
      }
      break;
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
      o.mpu_pinned = true;
    } else if (name == "--port" || name == "-p") {
      auto v = take();
      if (!v) return parsed;
      if (v->empty()) {
        parsed.error = name + " needs a number or a name";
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
      parsed.error = "unknown option '" + arguments[i] + "'";
      return parsed;
    }
  }
  if (o.drive.empty() && !o.help && !o.version && !o.list)
    parsed.error = "no home folder to keep GLYF.CFG in: set HOME or use --drive";
  return parsed;
}

void TakePortFromEnvironment(Options& options, const char* glyf_port) {
  if (options.port || !glyf_port || !*glyf_port) return;
  options.port = glyf_port;
  options.port_from_environment = true;
}

std::string VersionText() {
  return std::string("glyf (") + base::kProductName + ") " + base::kVersion + "\n";
}

std::string HelpText() {
  return R"(Usage: glyf [OPTION]...
  or:  glyf [OPTION]... --send NAME...
Type Kurzweil K2000 object names on the PC keyboard and send each to the
synthesizer as a MIDI system-exclusive name message. The DOS program runs on
a simulated PC whose screen is this terminal (80x25 at least) and whose
MPU-401 card sends to a MIDI output of this machine. Escape ends it.
On a terminal of more than 25 rows, row 26 shows where names go, whether
anything is connected there and the last name sent; at the end, one line on
standard error says how many names went where.

Options set up the simulated PC; the program itself takes no arguments.
  --drive DIR   the folder that is drive C: (GLYF.CFG lives there); default
                $XDG_CONFIG_HOME/glyphcaster or ~/.config/glyphcaster
  --mpu HEX     pins the MPU-401 card at this port address; a GLYF.CFG naming
                another address then finds no card there. Without it the card
                answers at whatever address the program uses
  -p, --port NAME
                the MIDI output: a number from --list, a port's exact name, or
                a part of one name (any case; a part that matches several
                ports is refused); alsa:NAME or jack:NAME keeps to one MIDI
                system. Without it: the port in GLYF_PORT (same forms), else
                the only hardware port if there is exactly one, else a virtual
                port "Glyphcaster" for other programs to connect; with no MIDI
                system, the file GLYF.SYX in the drive, or the --syx FILE
                instead
  --syx FILE    also append every message to FILE (raw F0...F7 bytes)
  --trace FILE  also append every message to FILE as a line of hex bytes
  --mono        a monochrome display adapter: no colours (also when NO_COLOR
                is set)
  --send NAME...
                type each NAME and Enter on the simulated PC, with no screen,
                then Escape; every word after --send is a name. A name the
                field would refuse is refused, and nothing is sent
  -l, --list    list the MIDI output ports and exit
  -h, --help    show this help and exit
  -V, --version show the version and exit

)" + ExitStatusHelp();
}

}  // namespace glyf

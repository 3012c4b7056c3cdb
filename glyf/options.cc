/*
 * Turns the command line and two environment variables into Options, and prints the help from the
 * same table that drives the parser. ParseOptions builds getopt_long's tables from kOptionSpecs,
 * walks the words, and returns at the first error with its text set, so the error must be looked
 * at before the options are used. The two functions for the environment fill in what the command
 * line left open and therefore run after it. The help is put together from fixed text, the option
 * table and the exit status table, wrapped by shared helpers.
 */
#include "glyf/options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "base/version.h"
#include "frontend/device_id.h"
#include "glyf/exit_status.h"

namespace glyf {
namespace {

// An option's place in this table is also its index in getopt's table, which is how a parsed long
// option finds its way back here. --help lists them in this order. A new entry needs an OptionId
// and a case in ParseOptions as well.
constexpr OptionSpec kOptionSpecs[] = {
    {OptionId::kDrive, "drive", '\0', OptionTakes::kValue, "DIR",
     "the folder that is drive C: (GLYF.CFG lives there); default "
     "$XDG_CONFIG_HOME/glyphcaster or ~/.config/glyphcaster, which must be yours and not "
     "writable by every user"},
    {OptionId::kMpu, "mpu", '\0', OptionTakes::kValue, "HEX",
     "pins the MPU-401 card at this port address; a GLYF.CFG naming another address then "
     "finds no card there. Without it the card answers at whatever address the program uses"},
    {OptionId::kPort, "port", 'p', OptionTakes::kValue, "NAME",
     "the MIDI output: a number from --list, a port's exact name, or a part of one name (any "
     "case; a part that matches several ports is refused); alsa:NAME or jack:NAME keeps to one "
     "MIDI system. Without it: the port in GLYF_PORT (same forms), else the only hardware port "
     "if there is exactly one, else a virtual port \"Glyphcaster\" for other programs to "
     "connect; with no MIDI system, the file GLYF.SYX in the drive, or the --syx FILE instead"},
    {OptionId::kSyx, "syx", '\0', OptionTakes::kValue, "FILE",
     "also append every message to FILE (raw F0...F7 bytes)"},
    {OptionId::kTrace, "trace", '\0', OptionTakes::kValue, "FILE",
     "also append every message to FILE as a line of hex bytes"},
    {OptionId::kMono, "mono", '\0', OptionTakes::kNothing, "",
     "a monochrome display adapter: no colours (also when NO_COLOR is set)"},
    {OptionId::kQuiet, "quiet", 'q', OptionTakes::kNothing, "",
     "none of glyf's own lines on standard error but errors: no line saying where messages "
     "go, no count of the names at the end"},
    {OptionId::kNames, "names", '\0', OptionTakes::kValue, "FILE",
     "a list of names, one a line (- for standard input; the keys then come from the "
     "terminal): each time the field opens, the next name is typed into it, to check or edit "
     "and send with Enter; the status line says which (name 3 of 40: Warm Pad). Blank lines are "
     "skipped, blanks at a line's end dropped. A line the field would refuse, as --send refuses "
     "a name, is listed with its number and nothing starts. With --send or --hex (and no names "
     "after them), the list is sent"},
    {OptionId::kDeviceId, "device-id", '\0', OptionTakes::kValue, "N",
     "the SysEx ID (0-127, default 0 or GLYF_DEVICE_ID) put in every name message's device "
     "byte, for a unit set to another ID; the program itself always sends 0"},
    {OptionId::kSend, "send", '\0', OptionTakes::kEveryWordAfter, "NAME...",
     "type each NAME and Enter on the simulated PC, with no screen, then Escape; every word "
     "after --send is a name. A name the field would refuse (more than 16 characters, a tilde, "
     "anything outside ASCII) is refused, and nothing is sent; so is a GLYF.CFG that would bring "
     "the welcome screen (missing, empty, or no address the program "
     "takes)"},
    {OptionId::kHex, "hex", '\0', OptionTakes::kEveryWordAfter, "NAME...",
     "as --send, but print each message on standard output as one line of hex bytes (as amidi "
     "-S takes them) and send nothing; no MIDI system is opened"},
    {OptionId::kList, "list", 'l', OptionTakes::kNothing, "",
     "list the MIDI output ports and exit; when standard output is no terminal, only their "
     "names, one a line (numbers change as ports come and go)"},
    {OptionId::kHelp, "help", 'h', OptionTakes::kNothing, "", "show this help and exit"},
    {OptionId::kVersion, "version", 'V', OptionTakes::kNothing, "", "show the version and exit"},
};

constexpr std::uint32_t kHighestBase = 0xFFFE;  // the card needs the port above its base too

// Takes 330, 0x330 and 330h alike: the digits run 3, then 3*16+3 = 51, then 51*16+0 = 816, which
// is 0x330. Four digits at most keep v within 0xFFFF, so the sum cannot overflow. FFFF passes the
// digit check but exceeds kHighestBase. The value is written only on success.
bool ParseHexAddress(std::string text, std::uint16_t& value) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text = text.substr(2);
  // Removing the prefix or the h may leave nothing, as in 0xh, so the emptiness check has to
  // follow both.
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
// start below its first word: an exit status's in kMeaningColumn, an
// option's in kOptionMeaningColumn.
constexpr std::size_t kHelpWidth = 78;
constexpr std::size_t kMeaningColumn = 6;
constexpr std::size_t kOptionMeaningColumn = 16;

// Appends words to text, each line ending before kHelpWidth; line is where the
// current line starts in text. A word is never split.
void Wrap(const std::vector<std::string>& words, std::string& text, std::size_t line,
          std::size_t indent = kMeaningColumn) {
  // The first word goes where the caller's padding ended, with no blank or line break before it,
  // however long it is.
  bool first = true;
  for (const std::string& word : words) {
    // The 1 is the blank before the word. A line of 70 characters still takes a word of 7, which
    // makes 78; a word of 8 starts a new line.
    if (!first && text.size() - line + 1 + word.size() > kHelpWidth) {
      text += "\n";
      line = text.size();
      text.append(indent, ' ');
    } else if (!first) {
      text += ' ';
    }
    text += word;
    first = false;
  }
  text += "\n";
}

// Splits at single blanks: two in a row give an empty word between them, while one at the very end
// adds nothing. Wrap puts the blanks back.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    // find gives npos for the last word, which min turns into the end of the text; at then passes
    // the end and the loop stops.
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
  // A status of one digit uses 3 columns and gets 3 blanks, so its meaning starts in column 6.
  // 128+N uses 7, already past that column, and gets the 2 blanks that keep it apart from its
  // meaning.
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
      // The comma goes on the entry before, once it is known that another follows. The first pass
      // skips this, so the introduction gets no comma and the last entry ends without one.
      words.back() += ',';
    }
    numbers += number;
    // Number and message go in as one word, blanks included, so Wrap never breaks a line inside a
    // message.
    words.push_back(number + " " + std::string(message.data, message.length));
  }
  text += "  " + numbers + "\n";
  text.append(kMeaningColumn, ' ');
  // The indent was just appended, so the line began kMeaningColumn characters back.
  Wrap(words, text, text.size() - kMeaningColumn);
}

std::string ExitStatusHelp() {
  std::string text = "Exit status:\n";
  bool run_time_errors_listed = false;
  for (const app::ExitStatusMeaning& entry : kExitStatusMeanings) {
    bool signal = entry.status == kExitSignalBase;
    // The shared entry goes in once, before the first status above the first run-time error. The
    // signal entry triggers it too, so it is still listed when no status is higher. This counts on
    // kExitStatusMeanings being in ascending order.
    if (!run_time_errors_listed &&
        (signal || entry.status > static_cast<int>(app::kRunTimeErrorStatuses[0]))) {
      AddRunTimeErrors(text);
      run_time_errors_listed = true;
    }
    AddStatus(signal ? "128+N" : std::to_string(entry.status), Words(entry.meaning), text);
  }
  return text;
}

// "  -p, --port NAME", then the meaning from kOptionMeaningColumn on, or
// below it when the names reach that far.
std::string OptionHelp() {
  std::string text;
  for (const OptionSpec& spec : kOptionSpecs) {
    std::size_t line = text.size();
    text += "  ";
    if (spec.short_name != '\0') text += std::string{'-', spec.short_name, ',', ' '};
    text += "--";
    text += spec.long_name;
    if (!spec.placeholder.empty()) text += " " + std::string(spec.placeholder);
    // "  --drive DIR" is 13 characters and gets 3 blanks, so its meaning starts on the same line.
    // "  -p, --port NAME" is 17, past the column, so its meaning starts on the next line and line
    // moves there for Wrap's count.
    if (std::size_t used = text.size() - line; used < kOptionMeaningColumn) {
      text.append(kOptionMeaningColumn - used, ' ');
    } else {
      text += "\n";
      line = text.size();
      text.append(kOptionMeaningColumn, ' ');
    }
    Wrap(Words(spec.help), text, line, kOptionMeaningColumn);
  }
  return text;
}

// getopt_long reports a long option by its index in the table plus this, a
// short one by its letter, so that optopt tells which of the two went wrong.
constexpr int kLongOptionBase = 256;

std::string LongName(const OptionSpec& spec) {
  return "--" + std::string(spec.long_name);
}

// Not to be called with 0, which would match the first option that has no short name.
const OptionSpec* SpecOfShortName(int letter) {
  for (const OptionSpec& spec : kOptionSpecs)
    if (spec.short_name == letter) return &spec;
  return nullptr;
}

// What getopt_long refused, in glyf's words; word is the command line's word
// it was reading when it refused a long option.
std::string GetoptError(int got, int refused, std::string_view word) {
  // getopt_long leaves optopt at the option's own value when it knew the long option but not its
  // use: --port as the last word needs a value, --mono=1 takes none.
  if (refused >= kLongOptionBase) {
    const OptionSpec& spec = kOptionSpecs[refused - kLongOptionBase];
    return LongName(spec) + (got == ':' ? " needs a value" : " takes no value");
  }
  // A short option: ':' means that its value is missing, anything else that the letter is unknown.
  if (refused != 0) {
    std::string name{'-', static_cast<char>(refused)};
    return got == ':' ? name + " needs a value" : "unknown option '" + name + "'";
  }
  // optopt is 0 for a long option that is unknown or ambiguous, so the word itself must tell
  // which. Anything from '=' on is cut off before names are compared: --h=1 becomes --h, which
  // starts both --hex and --help, and the message lists both.
  std::string_view name = word.substr(0, word.find('='));
  std::string matches;
  int count = 0;
  for (const OptionSpec& spec : kOptionSpecs) {
    if (!LongName(spec).starts_with(name)) continue;
    matches += (count++ == 0 ? "" : " or ") + LongName(spec);
  }
  if (count > 1) return "ambiguous option '" + std::string(name) + "': " + matches;
  return "unknown option '" + std::string(name) + "'";
}

}  // namespace

std::filesystem::path DefaultDrive(const char* xdg_config_home, const char* home) {
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory specification asks, and HOME
  // is tried instead.
  if (xdg_config_home && *xdg_config_home == '/')
    return std::filesystem::path(xdg_config_home) / "glyphcaster";
  if (home && *home) return std::filesystem::path(home) / ".config" / "glyphcaster";
  return {};
}

std::span<const OptionSpec> OptionSpecs() {
  return kOptionSpecs;
}

ParsedOptions ParseOptions(const std::vector<std::string>& arguments,
                           const std::filesystem::path& default_drive) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  o.drive = default_drive;

  std::vector<option> long_options;
  // '-': every word that is no option comes back in its place, as 1, so that
  // one before "--" is told from one after it. ':': a missing value comes
  // back as ':', apart from an unknown option.
  std::string short_options = "-:";
  for (const OptionSpec& spec : kOptionSpecs) {
    // --send and --hex count as taking no argument, so getopt_long returns right after them with
    // optind at the next word, and the case below collects the names itself.
    int has_arg = spec.takes == OptionTakes::kValue ? required_argument : no_argument;
    // getopt reads the name as a C string, which works because each long_name is a literal with
    // its closing zero.
    long_options.push_back({spec.long_name.data(), has_arg, nullptr,
                            kLongOptionBase + static_cast<int>(&spec - kOptionSpecs)});
    if (spec.short_name == '\0') continue;
    short_options += spec.short_name;
    if (spec.takes == OptionTakes::kValue) short_options += ':';
  }
  // getopt_long stops at an all-zero entry.
  long_options.push_back({});

  std::vector<std::string> words = arguments;
  // getopt takes word 0 for the program's name and skips it. From here on, index i in words is
  // index i - 1 in arguments.
  words.insert(words.begin(), "glyf");
  std::vector<char*> argv;
  // These pointers lead into words, so words must not change until parsing is done.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  std::string sending_option;  // --send or --hex as it was given
  opterr = 0;                  // its messages are glyf's, below
  optind = 0;                  // glibc's way to start afresh, half-read bundle and all
  for (;;) {
    // Reset on each pass: getopt_long sets it for a long option only, and a stale value would make
    // a short option look like the long one before it.
    int index = -1;
    int got = getopt_long(argc, argv.data(), short_options.c_str(), long_options.data(), &index);
    // Reached at the end of the words or at "--"; in the second case optind is left at the first
    // word after it, which is refused further down.
    if (got == -1) break;
    // A word that is no option, such as foo in --mono foo. The leading '-' in short_options hands
    // it over here instead of moving it to the end.
    if (got == 1) {
      parsed.error = "unknown option '" + std::string(optarg) + "'";
      return parsed;
    }
    if (got == '?' || got == ':') {
      parsed.error = GetoptError(got, optopt, words[static_cast<std::size_t>(optind - 1)]);
      return parsed;
    }
    const OptionSpec& spec = index >= 0 ? kOptionSpecs[index] : *SpecOfShortName(got);
    // The option as it was given, short or long, for its messages.
    std::string name = index >= 0 ? LongName(spec) : std::string{'-', spec.short_name};
    // A value can be present and still empty, as in --drive=, so the cases below that need one
    // check for it.
    std::string value = optarg ? optarg : "";
    switch (spec.id) {
      case OptionId::kDrive:
        if (value.empty()) {
          parsed.error = name + " needs a folder";
          return parsed;
        }
        // An option given twice keeps its last value; this holds for the other options with values
        // too.
        o.drive = value;
        o.drive_named = true;
        break;
      case OptionId::kMpu:
        if (!ParseHexAddress(value, o.mpu_base)) {
          parsed.error =
              name + " needs a hexadecimal port address from 0 to FFFE, not '" + value + "'";
          return parsed;
        }
        o.mpu_pinned = true;
        break;
      case OptionId::kPort:
        if (value.empty()) {
          parsed.error = name + " needs a number or a name";
          return parsed;
        }
        o.port = value;
        break;
      case OptionId::kSyx:
      case OptionId::kTrace:
        if (value.empty()) {
          parsed.error = name + " needs a file";
          return parsed;
        }
        (spec.id == OptionId::kSyx ? o.syx : o.trace) = std::filesystem::path(value);
        break;
      case OptionId::kNames:
        if (value.empty()) {
          parsed.error = name + " needs a file, or - for standard input";
          return parsed;
        }
        o.names_file = value;
        break;
      case OptionId::kDeviceId:
        if (std::optional<std::uint8_t> id = frontend::ParseDeviceId(value)) {
          o.device_id = *id;
          o.device_id_given = true;
        } else {
          parsed.error = name + " needs a SysEx ID from 0 to 127, not '" + value + "'";
          return parsed;
        }
        break;
      case OptionId::kMono:
        o.mono = true;
        break;
      case OptionId::kQuiet:
        o.quiet = true;
        break;
      case OptionId::kSend:
      case OptionId::kHex:
        // Every word after it is a name, even one that starts with '-'; words
        // has "glyf" before the arguments.
        o.sending = true;
        o.hex_only = spec.id == OptionId::kHex;
        // In glyf --mono --send A B, optind is 3 after --send, the index of A in words; in
        // arguments A is at 2.
        o.send.assign(arguments.begin() + (optind - 1), arguments.end());
        sending_option = name;
        // Ends the loop, since getopt_long finds no words left, and keeps the names from being
        // taken for leftover words after the loop.
        optind = argc;
        break;
      case OptionId::kList:
        o.list = true;
        break;
      case OptionId::kHelp:
        o.help = true;
        break;
      case OptionId::kVersion:
        o.version = true;
        break;
    }
  }
  // The names come after --send, or from --names, once.
  if (o.sending && o.send.empty() && !o.names_file) {
    parsed.error = sending_option + " needs at least one name, or --names FILE before it";
    return parsed;
  }
  if (o.sending && !o.send.empty() && o.names_file) {
    parsed.error = "names after " + sending_option + " and a list in --names " + *o.names_file +
                   ": give the names one way";
    return parsed;
  }
  if (optind < argc) {
    parsed.error =
        "'" + words[static_cast<std::size_t>(optind)] + "' after --: glyf takes options only";
    return parsed;
  }
  // Help, version and the port list do without a drive, so they still work with neither HOME nor
  // XDG_CONFIG_HOME set.
  if (o.drive.empty() && !o.help && !o.version && !o.list)
    parsed.error = "no home folder to keep GLYF.CFG in: set HOME or use --drive";
  return parsed;
}

void TakePortFromEnvironment(Options& options, const char* glyf_port) {
  // Needs ParseOptions to have run, since a port already set is what makes --port win.
  if (options.port || !glyf_port || !*glyf_port) return;
  options.port = glyf_port;
  options.port_from_environment = true;
}

std::string TakeDeviceIdFromEnvironment(Options& options, const char* glyf_device_id) {
  // When --device-id was given, the variable is not even parsed, so a bad value in it raises no
  // error.
  if (options.device_id_given || !glyf_device_id || !*glyf_device_id) return {};
  std::optional<std::uint8_t> id = frontend::ParseDeviceId(glyf_device_id);
  if (!id)
    return std::string("GLYF_DEVICE_ID needs a SysEx ID from 0 to 127, not '") + glyf_device_id +
           "'";
  // device_id_given stays false, as it records the command line only. On an error device_id keeps
  // the value it had.
  options.device_id = *id;
  return {};
}

std::string VersionText() {
  return std::string("glyf (") + base::kProductName + ") " + base::kVersion + "\n";
}

std::string HelpText() {
  // The raw text is printed as it stands, without Wrap, so its line breaks are the output's and
  // its lines have to keep to kHelpWidth by hand. The options and the exit statuses between and
  // after are generated on each call.
  return R"(Usage: glyf [OPTION]...
  or:  glyf [OPTION]... --names FILE
  or:  glyf [OPTION]... --send NAME...
  or:  glyf [OPTION]... --hex NAME...
Type Kurzweil K2000 object names on the PC keyboard and send each to the
synthesizer as a MIDI system-exclusive name message. The DOS program runs on
a simulated PC whose screen is this terminal (80x24 at least: 24 rows show
the 24 of the PC's 25 that hold its cursor) and whose MPU-401 card sends to
a MIDI output of this machine. Escape ends it.
On a terminal of more than 25 rows, row 26 shows where names go, whether
anything is connected there and the last name sent; at the end, one line on
standard error says how many names went where.

Options set up the simulated PC; the program itself takes no arguments.
)" + OptionHelp() +
         R"(
Instruments: the name message is the K2000's (product ID 78h). The K2500 and
K2600 take it too, by the system-exclusive chapters of their manuals (the
same product ID, panel message and button codes); this was checked against
the manuals, not on the instruments. A unit answers a message whose device
ID is its SysEx ID (0-127, set on the unit); the program sends device ID 0,
which a unit answers only when its SysEx ID is 0 or 127. For a unit set to
another ID, give that ID with --device-id or GLYF_DEVICE_ID; for two units,
run one glyf for each, each with its port and ID.

)" + ExitStatusHelp();
}

}  // namespace glyf

/*
 * Turns a .case text file into a Case and compares the outcome of a run with it. ReadCase takes
 * directives from a Reader, splits them with Tokens and chooses a branch by the first word; for a
 * screen or attributes directive, Block takes the rows that follow from the same Reader. Cells are
 * held as numbers, with kAny for those not checked, and ExpectOutcome turns both sides back into
 * text so that a difference can be read. ReadDrive and WriteDrive translate between a host folder
 * and DOS names.
 */
#include "tests/cases/case_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "base/version.h"
#include "frontend/utf8.h"

namespace glyf::cases {
namespace {

namespace fs = std::filesystem;

// Code page 437 as Unicode; 00h has no glyph of its own and shows as U+2400.
constexpr const char* kCp437[256] = {
    "␀", "☺", "☻",  "♥",      "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼", "►",  "◄",
    "↕", "‼", "¶",  "§",      "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",
    "$", "%", "&",  "'",      "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4",  "5",
    "6", "7", "8",  "9",      ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F",  "G",
    "H", "I", "J",  "K",      "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X",  "Y",
    "Z", "[", "\\", "]",      "^", "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j",  "k",
    "l", "m", "n",  "o",      "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|",  "}",
    "~", "⌂", "Ç",  "ü",      "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä",  "Å",
    "É", "æ", "Æ",  "ô",      "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á",  "í",
    "ó", "ú", "ñ",  "Ñ",      "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»", "░", "▒", "▓",  "│",
    "┤", "╡", "╢",  "╖",      "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴", "┬", "├", "─",  "┼",
    "╞", "╟", "╚",  "╔",      "╩", "╦", "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓",  "╫",
    "╪", "┘", "┌",  "█",      "▄", "▌", "▐", "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ",  "Θ",
    "Ω", "δ", "∞",  "φ",      "ε", "∩", "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·",  "√",
    "ⁿ", "²", "■",  "\u00A0",
};
// A cell whose character is not checked (no code page 437 glyph).
constexpr const char* kAnyGlyph = "◌";
// Reserved in attribute rows, so ReadCase refuses it as the letter of an attribute directive.
constexpr char kAnyAttribute = '?';

struct Keyword {
  const char* name;
  std::vector<std::uint8_t> bytes;
};
// Keys as DOS function 07h reads them: a character, or 00h and a scan code.
const std::vector<Keyword>& KeyNames() {
  static const std::vector<Keyword> keys = {
      {"Esc", {0x1B}},         {"Enter", {0x0D}},          {"CtrlEnter", {0x0A}},
      {"Tab", {0x09}},         {"Backspace", {0x08}},      {"CtrlBackspace", {0x7F}},
      {"CtrlG", {0x07}},       {"CtrlA", {0x01}},          {"ShiftTab", {0x00, 0x0F}},
      {"Up", {0x00, 0x48}},    {"Down", {0x00, 0x50}},     {"Left", {0x00, 0x4B}},
      {"Right", {0x00, 0x4D}}, {"Home", {0x00, 0x47}},     {"End", {0x00, 0x4F}},
      {"PgUp", {0x00, 0x49}},  {"PgDn", {0x00, 0x51}},     {"Ins", {0x00, 0x52}},
      {"Del", {0x00, 0x53}},   {"CtrlHome", {0x00, 0x77}}, {"CtrlEnd", {0x00, 0x75}},
      {"F1", {0x00, 0x3B}},    {"F10", {0x00, 0x44}},      {"ShiftF1", {0x00, 0x54}},
  };
  return keys;
}

// Holds all lines of the file and a position that only moves forward. ReadCase and Block share one
// Reader by reference, so rows taken by Block are not met again as directives.
class Reader {
 public:
  Reader(const fs::path& file) : file_(file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    for (std::string line; std::getline(in, line);) {
      // getline leaves the CR of a CR LF line end in place; kept, it would count as a cell of a
      // screen row.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
    }
  }

  // index_ already stands past the last line handed out, which makes it that line's number counted
  // from 1. For a directive with continuations it names the last of them.
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(file_.string() + ":" + std::to_string(index_) + ": " + what);
  }
  bool Done() const { return index_ >= lines_.size(); }
  // Needs Done() to be false, since the bound is not checked here.
  const std::string& Next() { return lines_[index_++]; }
  // Lines that begin with a blank continue the previous directive.
  std::string NextWithContinuations() {
    std::string text = Next();
    // An empty line ends the directive, while a line of nothing but blanks still continues it.
    while (!Done() && !lines_[index_].empty() &&
           (lines_[index_][0] == ' ' || lines_[index_][0] == '\t'))
      text += " " + Next();
    return text;
  }

 private:
  fs::path file_;
  std::vector<std::string> lines_;
  std::size_t index_ = 0;
};

// Splits at blanks; a double-quoted token keeps its blanks and the escapes
// \r \n \t \\ \" \xHH.
std::vector<std::string> Tokens(const std::string& text, const Reader& r) {
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    if (text[i] == '"') {
      // The opening quote stays in the token as a mark for IsString, and StringBytes drops it
      // again. It tells the string "Esc", three letters to type, from the key name Esc. The
      // closing quote is not stored.
      std::string t = "\"";
      ++i;
      for (; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] != '\\') {
          t += text[i];
          continue;
        }
        if (++i >= text.size()) r.Fail("an escape at the end of the line");
        switch (text[i]) {
          case 'r':
            t += '\r';
            break;
          case 'n':
            t += '\n';
            break;
          case 't':
            t += '\t';
            break;
          case '\\':
            t += '\\';
            break;
          case '"':
            t += '"';
            break;
          case 'x':
            // With the x at i, the two digits stand at i + 1 and i + 2, and both must lie within
            // the text. After i += 2 the loop's own step moves past the second digit.
            if (i + 2 >= text.size()) r.Fail("a short \\x escape");
            t += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
            break;
          default:
            r.Fail(std::string("an unknown escape \\") + text[i]);
        }
      }
      if (i >= text.size()) r.Fail("an unterminated string");
      // Steps over the closing quote. No blank is needed behind it: "A"B gives two tokens.
      ++i;
      tokens.push_back(t);
      continue;
    }
    // A quote opens a string only at the start of a token; further in, it is an ordinary character
    // of the word.
    std::size_t end = text.find_first_of(" \t", i);
    if (end == std::string::npos) end = text.size();
    tokens.push_back(text.substr(i, end - i));
    i = end;
  }
  return tokens;
}

bool IsString(const std::string& token) {
  return !token.empty() && token[0] == '"';
}
// Needs a token that IsString accepts, because the first character is skipped unseen. An empty
// string is a token of just the mark and gives no bytes.
std::vector<std::uint8_t> StringBytes(const std::string& token) {
  return {token.begin() + 1, token.end()};
}

// Accepts a token only if stoi used all of it: "12x" stops after 2 of 3 characters and fails. No
// digits, or a value beyond int, raises an exception that leaves used at 0 and so fails too. The
// empty token needs its own test, as 0 equals its size.
int Number(const std::string& token, const Reader& r, int base = 10) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(token, &used, base);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != token.size() || token.empty()) r.Fail("not a number: " + token);
  return value;
}

// Hex bytes with repeated groups: "F7", "(09 12 00)*16", nested as needed.
std::vector<std::uint8_t> HexBytes(const std::string& text, std::size_t& i, const Reader& r,
                                   bool in_group) {
  std::vector<std::uint8_t> bytes;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '(') {
      ++i;
      // The nested call moves the same i and stops on the closing parenthesis without taking it,
      // so the check and the step over it are done here.
      std::vector<std::uint8_t> group = HexBytes(text, i, r, true);
      if (i >= text.size() || text[i] != ')') r.Fail("a group without )");
      ++i;
      int count = 1;
      if (i < text.size() && text[i] == '*') {
        // ++i passes the star before the digits are looked for. (09 12 00)*16 gives a count of 16
        // and adds 48 bytes; *0 adds none, and a star without digits hands Number an empty token,
        // which fails.
        std::size_t end = text.find_first_not_of("0123456789", ++i);
        if (end == std::string::npos) end = text.size();
        count = Number(text.substr(i, end - i), r);
        i = end;
      }
      for (int k = 0; k < count; ++k) bytes.insert(bytes.end(), group.begin(), group.end());
    } else if (c == ')') {
      if (!in_group) r.Fail("a ) without (");
      return bytes;
    } else {
      if (i + 1 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
        r.Fail("hex bytes come as two digits");
      bytes.push_back(static_cast<std::uint8_t>(Number(text.substr(i, 2), r, 16)));
      i += 2;
    }
  }
  // The end of the text is the normal way out at the outermost level only; a group returns at its
  // closing parenthesis.
  if (in_group) r.Fail("a group without )");
  return bytes;
}

// Decodes one UTF-8 character at text[i] into its code page 437 code, or kAny.
int Cp437At(const std::string& text, std::size_t& i, const Reader& r) {
  std::size_t n = frontend::Utf8At(text, i).length;
  std::string glyph = text.substr(i, n);
  // Moves past the whole character, which may be several bytes long, so Block counts glyphs and
  // not bytes as columns.
  i += n;
  if (glyph == kAnyGlyph) return kAny;
  // A plain blank is code 20h and a no-break space is FFh, so these two, which look alike, stay
  // different codes.
  for (int code = 0; code < 256; ++code)
    if (glyph == kCp437[code]) return code;
  r.Fail("no code page 437 character: " + glyph);
}

// A screen row with the program's version in place of {version}.
std::string WithVersion(std::string line) {
  constexpr std::string_view kToken = "{version}";
  // Each search resumes where the last replacement was made, so a line may hold the token more
  // than once. Block calls this before it counts cells, so the version's own length counts and not
  // the nine characters of the token.
  for (std::size_t at = line.find(kToken); at != std::string::npos; at = line.find(kToken, at))
    line.replace(at, kToken.size(), GLYPHCASTER_VERSION);
  return line;
}

// 25 lines, each "|" and up to 80 cells (the rest blank or the default
// attribute), or "?" for a row that is not checked; on the screen,
// {version} stands for the version.
template <typename Cell>
std::vector<int> Block(Reader& r, Cell cell, int blank, bool screen) {
  // On return this holds kScreenRows times kScreenColumns entries however short the lines are,
  // which lets ExpectOutcome walk it in step with the cells of the screen.
  std::vector<int> cells;
  for (int row = 0; row < pc::kScreenRows; ++row) {
    if (r.Done()) r.Fail("the block ends before row 25");
    const std::string line = screen ? WithVersion(r.Next()) : r.Next();
    if (line == "?") {
      cells.insert(cells.end(), pc::kScreenColumns, kAny);
      continue;
    }
    if (line.empty() || line[0] != '|') r.Fail("a row begins with | or is ?");
    std::size_t i = 1;
    int column = 0;
    // cell moves i past what it read; the loop itself only counts columns.
    for (; i < line.size(); ++column) {
      if (column == pc::kScreenColumns)
        r.Fail("a row of more than " + std::to_string(pc::kScreenColumns) + " cells");
      cells.push_back(cell(line, i));
    }
    // A row of 30 cells gets 50 more of blank, and an empty row, a lone |, gets 80.
    cells.insert(cells.end(), pc::kScreenColumns - column, blank);
  }
  return cells;
}

}  // namespace

std::string Cp437ToUtf8(std::uint8_t ch) {
  return kCp437[ch];
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

Case ReadCase(const fs::path& file) {
  Case c;
  c.name = file.stem().string();
  Reader r(file);
  std::map<char, int> attribute_of;
  int default_attribute = kAny;
  while (!r.Done()) {
    const std::string line = r.NextWithContinuations();
    // Continuations are already joined here, so lines that begin with a blank below a # line
    // belong to the comment as well.
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    // Runs for every directive, so even a description has to keep to the quoting rules, although
    // its branch uses the raw text.
    std::vector<std::string> t = Tokens(rest, r);
    if (word == "description") {
      c.description = rest;
    } else if (word == "program") {
      // ProgramOnDrive cuts off the first three characters, which is why the path has to begin
      // with this prefix.
      if (t.size() != 1 || t[0].rfind("C:\\", 0) != 0) r.Fail("program C:\\PATH");
      c.program = t[0];
    } else if (word == "adapter") {
      if (t.size() != 1 || (t[0] != "colour" && t[0] != "mono")) r.Fail("adapter colour|mono");
      c.mono = t[0] == "mono";
    } else if (word == "timer") {
      if (t.size() != 1 || (t[0] != "running" && t[0] != "still")) r.Fail("timer running|still");
      c.timer_still = t[0] == "still";
    } else if (word == "file" || word == "file-after") {
      if (t.size() < 2 || !IsString(t[1]) || t.size() > 3 || (t.size() == 3 && t[2] != "read-only"))
        r.Fail(word + " NAME \"bytes\" [read-only]");
      // The check above leaves read-only as the sole possible third token, so the count alone sets
      // the flag. A name given twice keeps the later entry.
      DriveFile f{StringBytes(t[1]), t.size() == 3};
      (word == "file" ? c.files : c.files_after)[t[0]] = f;
    } else if (word == "before") {
      for (const std::string& piece : t) {
        if (!IsString(piece)) r.Fail("before \"text\"...");
        std::vector<std::uint8_t> b = StringBytes(piece);
        c.before.insert(c.before.end(), b.begin(), b.end());
      }
    } else if (word == "keys") {
      for (const std::string& k : t) {
        // Strings go in byte for byte, so a key that KeyNames lacks can be written as "\x00" and
        // its scan code.
        if (IsString(k)) {
          std::vector<std::uint8_t> b = StringBytes(k);
          c.keys.insert(c.keys.end(), b.begin(), b.end());
          continue;
        }
        auto it = std::find_if(KeyNames().begin(), KeyNames().end(),
                               [&](const Keyword& kw) { return k == kw.name; });
        if (it == KeyNames().end()) r.Fail("no such key: " + k);
        c.keys.insert(c.keys.end(), it->bytes.begin(), it->bytes.end());
      }
    } else if (word == "exit") {
      if (t.size() != 1) r.Fail("exit N");
      c.exit_status = Number(t[0], r);
    } else if (word == "cursor") {
      if (t.size() != 2) r.Fail("cursor ROW COLUMN");
      c.cursor = {Number(t[0], r), Number(t[1], r)};
    } else if (word == "midi") {
      std::size_t i = 0;
      // Reads the raw text, because Tokens would split a group such as (09 12 00)*16 at its
      // blanks. A second midi line replaces the first, whereas keys and before lines add up.
      c.midi = HexBytes(rest, i, r, false);
    } else if (word == "attribute") {
      if (t.size() != 2 || t[0].size() != 1 || t[0][0] == kAnyAttribute)
        r.Fail("attribute LETTER HEX");
      int value = Number(t[1], r, 16);
      // Has to come before the insertion below: the map is empty only at the first attribute
      // directive, and that one sets the default.
      if (attribute_of.empty()) default_attribute = value;
      attribute_of[t[0][0]] = value;
      // Two letters may share a value; both work in the rows, but the later one is shown in a
      // difference.
      c.attribute_names[value] = t[0][0];
    } else if (word == "screen") {
      c.characters = Block(
          r, [&](const std::string& l, std::size_t& i) { return Cp437At(l, i, r); }, ' ', true);
    } else if (word == "attributes") {
      // Letters are resolved while the rows are read, so the names must be given above the block.
      if (attribute_of.empty()) r.Fail("attributes before any attribute LETTER HEX");
      c.attributes = Block(
          r,
          [&](const std::string& l, std::size_t& i) {
            // One byte is one cell here, unlike on the screen, where a glyph may take several.
            char letter = l[i++];
            if (letter == kAnyAttribute) return kAny;
            auto it = attribute_of.find(letter);
            if (it == attribute_of.end()) r.Fail(std::string("no attribute named ") + letter);
            return it->second;
          },
          default_attribute, false);
    } else {
      r.Fail("unknown directive " + word);
    }
  }
  // The test is on the last byte, so a string that ends in \x1B passes as well as the key Esc. A
  // case without keys fails here too.
  if (c.keys.empty() || c.keys.back() != 0x1B)
    r.Fail("the keys end with Esc: DOS repeats the last key once a redirected input runs dry");
  return c;
}

std::vector<Case> ReadCases(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".case") files.push_back(entry.path());
  // directory_iterator promises no order; sorting gives the cases the same order on every host.
  std::sort(files.begin(), files.end());
  std::vector<Case> cases;
  // ReadCase throws at a fault, so one bad file ends the reading of the whole folder.
  for (const fs::path& f : files) cases.push_back(ReadCase(f));
  return cases;
}

fs::path CasesFolder() {
  // __FILE__ is the path the compiler was given, so the source folder has to be reachable under
  // that path at run time.
  return fs::path(__FILE__).parent_path();
}

DriveFiles ReadDrive(const fs::path& folder, const std::string& program_on_drive) {
  DriveFiles files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), folder).string();
    // Brings the name into the form used as a key of DriveFiles: tools/k.exe becomes TOOLS\K.EXE.
    std::replace(name.begin(), name.end(), '/', '\\');
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    // The name is in upper case by now, so program_on_drive has to be in upper case to match.
    if (name == program_on_drive) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // A file counts as read-only when its owner has no write permission, which is the state
    // WriteDrive leaves; the bits of group and others are not looked at.
    DriveFile f{{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()},
                (entry.status().permissions() & fs::perms::owner_write) == fs::perms::none};
    files[name] = f;
  }
  return files;
}

void WriteDrive(const fs::path& folder, const DriveFiles& files) {
  for (const auto& [name, f] : files) {
    std::string host = name;
    std::replace(host.begin(), host.end(), '\\', '/');
    const fs::path p = folder / host;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(f.bytes.data()),
              static_cast<std::streamsize>(f.bytes.size()));
    out.close();
    // Comes after the bytes are written and the stream is closed, since these permissions leave
    // nobody the right to write.
    if (f.read_only)
      fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
}

namespace {

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string s;
  char text[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(text, sizeof text, "%02X", bytes[i]);
    // Bytes 0 to 23 share the first line, and byte 24 opens the second.
    s += (i == 0 ? "" : (i % 24 == 0 ? "\n" : " "));
    s += text;
  }
  return s;
}

// The map is sorted by name, so equal drives give equal text whatever order the files were found
// or stated in.
std::string Describe(const DriveFiles& files) {
  std::string s;
  for (const auto& [name, f] : files)
    s += name + (f.read_only ? " (read-only): " : ": ") + Hex(f.bytes) + "\n";
  return s;
}

}  // namespace

// The checks are non-fatal, so one run reports each part that differs. Cursor, characters and
// attributes are compared only if the case states them. Exit status, MIDI bytes and files are
// always compared, so a case silent on them expects 0, no bytes and no files.
void ExpectOutcome(const Case& c, const Outcome& o) {
  EXPECT_EQ(o.exit_status, c.exit_status) << "exit status";
  if (c.cursor) {
    EXPECT_EQ(o.cursor, *c.cursor) << "cursor (row, column)";
  }
  if (o.midi != c.midi) {
    // Counts from 0 and stops at the end of the shorter list: F0 F7 against F0 F7 00 gives byte 2.
    std::size_t first = 0;
    while (first < o.midi.size() && first < c.midi.size() && o.midi[first] == c.midi[first])
      ++first;
    ADD_FAILURE() << "MIDI bytes: " << o.midi.size() << " sent, " << c.midi.size()
                  << " expected, the first difference at byte " << first << "\nsent:\n"
                  << Hex(o.midi) << "\nexpected:\n"
                  << Hex(c.midi);
  }
  EXPECT_EQ(Describe(o.files), Describe(c.files_after)) << "files on the drive afterwards";

  if (!c.characters.empty()) {
    // Unchecked cells show the same mark on both sides, so a diff shows only
    // what matters.
    std::string expected, actual;
    // The cells are indexed without a bound check, so the Outcome has to carry the full screen, 25
    // times 80 or 2000 cells.
    for (int i = 0; i < pc::kScreenRows * pc::kScreenColumns; ++i) {
      const int want = c.characters[i];
      // The cast keeps the low byte, the character; the attribute above it is compared separately
      // below.
      const std::uint8_t got = static_cast<std::uint8_t>(o.cells[i]);
      expected += want == kAny ? kAnyGlyph : kCp437[want];
      actual += want == kAny ? kAnyGlyph : kCp437[got];
      if (i % pc::kScreenColumns == pc::kScreenColumns - 1) expected += '\n', actual += '\n';
    }
    EXPECT_TRUE(actual == expected) << "screen characters\nseen:\n"
                                    << actual << "expected:\n"
                                    << expected;
  }
  if (!c.attributes.empty()) {
    std::string expected, actual;
    for (int i = 0; i < pc::kScreenRows * pc::kScreenColumns; ++i) {
      const int want = c.attributes[i];
      const int got = o.cells[i] >> 8;
      // A wanted value comes from an attribute directive and so has a letter; ! can only stand for
      // something seen on the screen.
      auto name = [&](int a) {
        auto it = c.attribute_names.find(a);
        return it == c.attribute_names.end() ? '!' : it->second;
      };
      expected += want == kAny ? kAnyAttribute : name(want);
      actual += want == kAny ? kAnyAttribute : name(got);
      if (i % pc::kScreenColumns == pc::kScreenColumns - 1) expected += '\n', actual += '\n';
    }
    EXPECT_TRUE(actual == expected)
        << "screen attributes (! is an attribute the case does not name)\nseen:\n"
        << actual << "expected:\n"
        << expected;
  }
}

}  // namespace glyf::cases

#include "screen/line_edit_field.h"

#include <limits>

#include "pc/key_codes.h"
#include "pc/pc.h"
#include "screen/bios_screen.h"
#include "screen/console.h"

namespace screen {
namespace {

constexpr std::int16_t kLastExitIndex = kExitKeyCount - 1;

// The exit-key table, in index order: Escape, Enter, Ctrl+Enter, Tab,
// Shift+Tab, Up, Down, Page Up, Page Down, Ctrl+G, Ctrl+A, then F1-F10 plain,
// with Shift, with Ctrl and with Alt.
struct ExitKeyTable {
  pc::KeyCode keys[kExitKeyCount] = {
      pc::kKeyEscape,   pc::kKeyEnter, pc::kKeyCtrlEnter, pc::kKeyTab,
      pc::kKeyShiftTab, pc::kKeyUp,    pc::kKeyDown,      pc::kKeyPageUp,
      pc::kKeyPageDown, pc::kKeyCtrlG, pc::kKeyCtrlA,
  };
  static constexpr std::int16_t kFirstFunctionKey = 11;
  constexpr ExitKeyTable() {
    constexpr std::uint8_t kBlocks[] = {pc::kScanF1, pc::kScanShiftF1, pc::kScanCtrlF1,
                                        pc::kScanAltF1};
    std::int16_t i = kFirstFunctionKey;
    for (std::uint8_t first : kBlocks)
      for (int n = 1; n <= 10; ++n) keys[i++] = pc::FunctionKeyCode(first, n);
  }
};
constexpr ExitKeyTable kExitKeys{};
static_assert(ExitKeyTable::kFirstFunctionKey + 4 * 10 == kExitKeyCount);

// Start and end scan line of the cursor: the monochrome adapter's character
// cell has 14 lines, the colour adapter's 8, and the cursor sits at the bottom.
constexpr std::uint16_t kMonoOverwriteShape = 0x0B0C;
constexpr std::uint16_t kMonoInsertShape = 0x090C;
constexpr std::uint16_t kColourOverwriteShape = 0x0607;
constexpr std::uint16_t kColourInsertShape = 0x0407;
constexpr std::uint16_t kRedrawShape = 0x0B0C;

constexpr char kBlank = ' ';
constexpr std::uint8_t kBellPage = 0;
// The BIOS keeps a cursor position for each of eight display pages.
constexpr std::int16_t kPageCount = 8;

struct FieldState {
  std::uint8_t origin_row;  // 0-based, as the BIOS counts
  std::uint8_t origin_column;
  std::int16_t width;
  std::int16_t last;  // width - 1; -1 for a field with no cells
  base::TextSpan buffer;
  base::TextView allowed;
  std::uint8_t attribute;
  std::uint8_t page;
  std::int16_t active_keys;
  bool insert;
  bool mono;
  pc::CursorState saved;
  std::int16_t index;
};
FieldState g_field;

std::int16_t Clamp(std::int16_t value, std::int16_t low, std::int16_t high) {
  return value < low ? low : value > high ? high : value;
}

std::uint16_t ModeShape() {
  if (g_field.mono) return g_field.insert ? kMonoInsertShape : kMonoOverwriteShape;
  return g_field.insert ? kColourInsertShape : kColourOverwriteShape;
}

void PlaceCursor(std::int16_t index) {
  pc::BiosSetCursorPosition(g_field.page, g_field.origin_row,
                            static_cast<std::uint8_t>(g_field.origin_column + index));
}

// Teletype would ring, step back or leave the row on bell, backspace, line
// feed and carriage return; those show as their glyphs instead.
void WriteCharacter(std::int16_t index) {
  auto ch = static_cast<std::uint8_t>(g_field.buffer[static_cast<std::uint16_t>(index)]);
  if (ch == 7 || ch == 8 || ch == 10 || ch == 13) {
    pc::BiosWriteCharAttribute(ch, g_field.page, g_field.attribute, 1);
    PlaceCursor(static_cast<std::int16_t>(index + 1));
  } else {
    pc::BiosTeletype(ch, g_field.page, g_field.attribute);
  }
}

void Beep() {
  pc::BiosTeletype(pc::kBell, kBellPage, g_field.attribute);
}

// The scroll service works only on the page shown, so a field on a hidden
// page is blanked by writing blanks from its origin (the cursor that this
// moves is restored when the field ends).
void ClearCells() {
  if (g_field.width <= 0) return;
  if (g_field.page == pc::PeekByte(pc::kBiosDataSegment, pc::kBdaActivePage)) {
    pc::BiosScrollUp(0, g_field.attribute, g_field.origin_row, g_field.origin_column,
                     g_field.origin_row,
                     static_cast<std::uint8_t>(g_field.origin_column + g_field.last));
  } else {
    PlaceCursor(0);
    pc::BiosWriteCharAttribute(kBlank, g_field.page, g_field.attribute,
                               static_cast<std::uint16_t>(g_field.width));
  }
}

void Redraw() {
  pc::BiosSetCursorShape(kRedrawShape);
  PlaceCursor(0);
  for (std::int16_t i = 0; i < g_field.width; ++i) WriteCharacter(i);
  PlaceCursor(g_field.index);
  pc::BiosSetCursorShape(ModeShape());
}

char& At(std::int16_t position) {
  return g_field.buffer[static_cast<std::uint16_t>(position)];
}

void DeleteAt(std::int16_t position) {
  for (std::int16_t i = position; i < g_field.last; ++i)
    At(i) = At(static_cast<std::int16_t>(i + 1));
  At(g_field.last) = kBlank;
  Redraw();
}

void BlankPositions(std::int16_t first, std::int16_t last) {
  for (std::int16_t i = first; i <= last; ++i) At(i) = kBlank;
  Redraw();
}

bool PastEnd() {
  return g_field.index > g_field.last;
}

void Type(char ch) {
  if (g_field.insert) {
    if (At(g_field.last) != kBlank) {
      Beep();
      return;
    }
    for (std::int16_t i = g_field.last; i > g_field.index; --i)
      At(i) = At(static_cast<std::int16_t>(i - 1));
    At(g_field.index) = kBlank;
    Redraw();
  }
  At(g_field.index) = ch;
  WriteCharacter(g_field.index);
  ++g_field.index;
}

pc::KeyCode ReadKey() {
  std::uint8_t ch = pc::DosReadKey();
  if (ch != 0) return ch;
  return pc::ExtendedKeyCode(pc::DosReadKey());
}

std::int16_t ActiveExitIndex(pc::KeyCode key) {
  for (std::int16_t i = 0; i < g_field.active_keys && i < kExitKeyCount; ++i)
    if (kExitKeys.keys[i] == key) return i;
  return -1;
}

// Acts on one key; the exit key index when the key ends the field, else -1.
std::int16_t Act(pc::KeyCode key) {
  FieldState& f = g_field;
  switch (key) {
    case pc::kKeyInsert:
      f.insert = !f.insert;
      pc::BiosSetCursorShape(ModeShape());
      return -1;
    case pc::kKeyDelete:
      if (!PastEnd()) DeleteAt(f.index);
      return -1;
    case pc::kKeyBackspace:
      if (f.index > 0) DeleteAt(--f.index);
      return -1;
    case pc::kKeyLeft:
      if (f.index == 0) {
        Beep();
      } else {
        --f.index;
      }
      return -1;
    case pc::kKeyRight:
      if (PastEnd()) {
        Beep();
      } else {
        ++f.index;
      }
      return -1;
    case pc::kKeyHome:
      f.index = 0;
      return -1;
    case pc::kKeyEnd:
      f.index = 0;
      for (std::int16_t i = f.last; i >= 0; --i) {
        if (At(i) != kBlank) {
          f.index = static_cast<std::int16_t>(i + 1);
          break;
        }
      }
      return -1;
    case pc::kKeyCtrlHome:
      f.index = 0;
      BlankPositions(0, f.last);
      return -1;
    case pc::kKeyCtrlEnd:
      BlankPositions(f.index, f.last);
      return -1;
    case pc::kKeyCtrlBackspace:
      BlankPositions(0, PastEnd() ? f.last : f.index);
      return -1;
    default:
      break;
  }
  std::int16_t exit = ActiveExitIndex(key);
  if (exit >= 0) return exit;
  if (key >= pc::kFirstPrintable && key <= pc::kLastPrintable && !PastEnd() &&
      f.allowed.Contains(static_cast<char>(key))) {
    Type(static_cast<char>(key));
  } else {
    Beep();
  }
  return -1;
}

}  // namespace

std::uint8_t FieldAttribute(std::int16_t colour) {
  auto c = static_cast<std::uint8_t>(colour);
  return static_cast<std::uint8_t>(((c << 4) | (c >> 4)) & 0x7F);
}

std::int16_t EditField(base::TextView allowed, base::TextSpan buffer, std::int16_t row,
                       std::int16_t column, std::int16_t colour, std::int16_t page,
                       std::int16_t count) {
  FieldState& f = g_field;
  f = FieldState{};
  f.active_keys = static_cast<std::int16_t>(
      (count <= 0 || count > kLastExitIndex ? kLastExitIndex : count) + 1);
  f.attribute = FieldAttribute(colour);

  // The field and the column right of it stay on the row: a wider buffer is
  // edited only as far as the row reaches, so teletype never wraps or scrolls.
  std::int16_t columns = ScreenColumns();
  if (columns == 0) columns = 80;  // a data area no text mode has set: assume the usual row
  row = Clamp(row, 1, ScreenRows());
  column = Clamp(column, 1, columns);
  std::int16_t room = static_cast<std::int16_t>(columns - column);
  f.width = buffer.length < room ? static_cast<std::int16_t>(buffer.length) : room;
  f.last = static_cast<std::int16_t>(f.width - 1);
  f.origin_row = static_cast<std::uint8_t>(row - 1);
  f.origin_column = static_cast<std::uint8_t>(column - 1);
  f.buffer = buffer;
  f.allowed = allowed;
  f.insert = false;
  f.mono = MonochromeAdapter();
  // The monochrome adapter has a single page; past the eighth the BIOS would
  // index beyond its cursor table.
  f.page = static_cast<std::uint8_t>(!f.mono && page > 0 && page < kPageCount ? page : 0);
  f.index = 0;

  f.saved = pc::BiosReadCursor(f.page);
  ClearCells();
  pc::BiosSetCursorShape(ModeShape());
  Redraw();

  std::int16_t exit = -1;
  while (exit < 0) {
    PlaceCursor(f.index);
    exit = Act(ReadKey());
  }

  pc::BiosSetCursorShape(f.saved.shape);
  pc::BiosSetCursorPosition(f.page, f.saved.row, f.saved.column);
  return exit;
}

void PromptField(base::TextView prompt, std::int16_t row, std::int16_t column, std::int16_t& result,
                 base::TextView allowed, base::TextSpan buffer, std::int16_t colour,
                 std::int16_t count) {
  ConsoleMoveCursor(row, column);
  ConsolePrintLine(prompt);
  std::int32_t field_column = static_cast<std::int32_t>(column) + prompt.length + 1;
  if (field_column > std::numeric_limits<std::int16_t>::max())
    field_column = std::numeric_limits<std::int16_t>::max();
  result =
      EditField(allowed, buffer, row, static_cast<std::int16_t>(field_column), colour, 0, count);
}

}  // namespace screen

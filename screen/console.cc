#include "screen/console.h"

#include "base/hex.h"
#include "pc/pc.h"
#include "screen/bios_screen.h"
#include "screen/colour_attribute.h"

namespace screen {
namespace {

constexpr std::uint8_t kPage = 0;
constexpr std::uint8_t kDefaultAttribute = 0x07;
constexpr std::uint8_t kConsoleFacility = 0;
// Bit 1 of a device's information word (4400h): the console output device.
// NUL, AUX and PRN are devices too, but nobody reads the report there.
constexpr std::uint16_t kDeviceInfoConsoleOutput = 0x02;

struct Console {
  bool started = false;
  std::uint8_t row = 1;  // 1-based; column may stand one past the last until the next character
  std::uint8_t column = 1;
  std::uint8_t attribute = kDefaultAttribute;
};
Console g_console;

// Rows 1 to the last but one scroll; the last row is outside the text window.
std::uint8_t WindowLastRow() {
  return static_cast<std::uint8_t>(ScreenRows() - 1);
}

void ScrollWindow(std::uint8_t attribute) {
  pc::BiosScrollUp(1, attribute, 0, 0, static_cast<std::uint8_t>(WindowLastRow() - 1),
                   static_cast<std::uint8_t>(ScreenColumns() - 1));
}

// Every console operation starts here. The first after ConsoleStart takes
// the cursor from the BIOS and, when that stands on the last row (outside
// the text window), scrolls the window up one row and puts the cursor on
// the window's last row.
Console& StartIfNeeded() {
  if (!g_console.started) {
    g_console = Console{};
    g_console.started = true;
    pc::CursorState at = pc::BiosReadCursor(kPage);
    g_console.row = static_cast<std::uint8_t>(at.row + 1);
    g_console.column = static_cast<std::uint8_t>(at.column + 1);
    if (g_console.row >= ScreenRows()) {
      ScrollWindow(kDefaultAttribute);
      g_console.row = WindowLastRow();
    }
  }
  return g_console;
}

void SyncBiosCursor(const Console& c) {
  std::uint8_t column = c.column > ScreenColumns() ? ScreenColumns() : c.column;
  pc::BiosSetCursorPosition(kPage, static_cast<std::uint8_t>(c.row - 1),
                            static_cast<std::uint8_t>(column - 1));
}

void LineEnd(Console& c) {
  c.column = 1;
  if (c.row >= WindowLastRow()) {
    ScrollWindow(c.attribute);
    c.row = WindowLastRow();
  } else {
    ++c.row;
  }
  SyncBiosCursor(c);
}

[[noreturn]] void IllegalFunctionCall(std::uint16_t operation) {
  ConsoleRunTimeError(RunTimeError::kIllegalFunctionCall, {kConsoleFacility, operation});
}

void DosPrint(base::TextView text) {
  for (std::uint16_t i = 0; i < text.length; ++i)
    pc::DosWriteChar(static_cast<std::uint8_t>(text[i]));
}

void DosHex4(std::uint16_t value) {
  base::Text<4> hex;
  base::AppendHex(hex, value, 4);
  DosPrint(hex);
}

}  // namespace

base::TextView RunTimeErrorMessage(RunTimeError error) {
  switch (error) {
    case RunTimeError::kIllegalFunctionCall:
      return "Illegal function call";
    case RunTimeError::kFileNotFound:
      return "File not found";
    case RunTimeError::kDiskFull:
      return "Disk full";
    case RunTimeError::kInputPastEndOfFile:
      return "Input past end of file";
    case RunTimeError::kPermissionDenied:
      return "Permission denied";
    case RunTimeError::kDiskNotReady:
      return "Disk not ready";
    case RunTimeError::kPathFileAccessError:
      return "Path/File access error";
    case RunTimeError::kPathNotFound:
      return "Path not found";
  }
  return "Path/File access error";
}

void ConsoleStart() {
  g_console = Console{};
}

void ConsoleMoveCursor(std::int16_t row, std::int16_t column) {
  Console& c = StartIfNeeded();
  if (row < 1 || row > ScreenRows() || column < 1 || column > ScreenColumns())
    IllegalFunctionCall(0x0100);
  c.row = static_cast<std::uint8_t>(row);
  c.column = static_cast<std::uint8_t>(column);
  SyncBiosCursor(c);
}

void ConsolePrint(base::TextView text) {
  Console& c = StartIfNeeded();
  for (std::uint16_t i = 0; i < text.length; ++i) {
    if (c.column > ScreenColumns()) LineEnd(c);
    SyncBiosCursor(c);
    pc::BiosWriteCharAttribute(static_cast<std::uint8_t>(text[i]), kPage, c.attribute, 1);
    ++c.column;
  }
  SyncBiosCursor(c);
}

void ConsolePrintLine(base::TextView text) {
  ConsolePrint(text);
  LineEnd(g_console);
}

void ConsoleSetColours(std::int16_t foreground, std::int16_t background) {
  Console& c = StartIfNeeded();
  if (foreground < 0 || foreground > 31) IllegalFunctionCall(0x0201);
  if (background < 0 || background > 15) IllegalFunctionCall(0x0202);
  // A monochrome adapter shows only black on grey as reverse video.
  if (MonochromeAdapter() && !((foreground & 7) == 0 && (background & 7) == 7)) background = 0;
  c.attribute = ColourAttribute(foreground, background);
}

void ConsoleClear() {
  Console& c = StartIfNeeded();
  pc::BiosScrollUp(0, c.attribute, 0, 0, static_cast<std::uint8_t>(WindowLastRow() - 1),
                   static_cast<std::uint8_t>(ScreenColumns() - 1));
  c.row = 1;
  c.column = 1;
  SyncBiosCursor(c);
}

std::uint8_t ConsoleRow() {
  return StartIfNeeded().row;
}
std::uint8_t ConsoleColumn() {
  return StartIfNeeded().column;
}
std::uint8_t ConsoleAttribute() {
  return StartIfNeeded().attribute;
}

void ConsoleEnd(std::uint8_t exit_status) {
  SyncBiosCursor(StartIfNeeded());
  pc::DosTerminate(exit_status);
}

void ConsoleRunTimeError(RunTimeError error, FailingPlace place) {
  // The report follows what the console printed last.
  SyncBiosCursor(StartIfNeeded());
  DosPrint("\r\n");
  DosPrint(RunTimeErrorMessage(error));
  DosPrint(" in module GLYF     at address ");
  DosHex4(place.facility);
  pc::DosWriteChar(':');
  DosHex4(place.detail);
  DosPrint("\r\n");
  pc::DosResult info = pc::DosGetDeviceInfo(pc::kDosHandleStdout);
  constexpr std::uint16_t kConsoleOutput = pc::kDosDeviceInfoIsDevice | kDeviceInfoConsoleOutput;
  if (info.error == 0 && (info.value & kConsoleOutput) == kConsoleOutput) {
    DosPrint("\r\nHit any key to return to system");
    pc::DosFlushInput();
    if (pc::DosReadKey() == 0) pc::DosReadKey();  // an extended key: its scan code too
    DosPrint("\r\n");
  }
  pc::DosTerminate(static_cast<std::uint8_t>(error));
}

}  // namespace screen

// The line-oriented console the program prints on: a cursor, the current
// colours, a text window of every row but the last, and the two ways out (the
// normal end and the run-time error report).
#pragma once

#include <cstdint>

#include "base/text.h"

namespace screen {

// The run-time errors the program can meet, numbered as the BASIC run-time
// library numbers them; the number is also the exit status.
enum class RunTimeError : std::uint8_t {
  kIllegalFunctionCall = 5,
  kFileNotFound = 53,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// Where an error arose, shown as SSSS:OOOO in the report: the interrupt of
// the refused call (21h for DOS, 0 for a console argument) and its function
// in the high byte with the error code or argument position in the low byte.
struct FailingPlace {
  std::uint16_t facility;
  std::uint16_t detail;
};

// Forgets all state: the next operation takes the cursor from the BIOS again
// (scrolling the text window when it stands on the last row) and the colours
// are 7 on 0.
void ConsoleStart();

void ConsoleMoveCursor(std::int16_t row, std::int16_t column);  // 1-based
void ConsolePrint(base::TextView text);
void ConsolePrintLine(base::TextView text);  // the text, then a line end
void ConsoleSetColours(std::int16_t foreground, std::int16_t background);
void ConsoleClear();
std::uint8_t ConsoleRow();
std::uint8_t ConsoleColumn();
std::uint8_t ConsoleAttribute();

// Leaves the BIOS cursor at the console cursor and ends with this status;
// DOS closes every open file.
[[noreturn]] void ConsoleEnd(std::uint8_t exit_status = 0);
// The report on standard output, a key awaited when that is the console,
// then the end with the error's number as the exit status.
// The message of a run-time error, as the report and glyf's --help show it.
base::TextView RunTimeErrorMessage(RunTimeError error);
[[noreturn]] void ConsoleRunTimeError(RunTimeError error, FailingPlace place);

}  // namespace screen

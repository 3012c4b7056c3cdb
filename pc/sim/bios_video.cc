/*
 * Carries out the text services directly on emulated memory and keeps no copy of the screen state.
 * Dimensions, active page and cursors live in the BIOS data area, cells in video memory as a
 * character byte followed by its attribute, so whatever is stored there counts from the next call
 * on. SetAdapter and SetScreenSize each write their own part of that state, and addressing a cell
 * draws on both. Cells are changed through memory_.At and then reported with CellsWritten;
 * ScrollUp and Teletype share ScrollPage.
 */
#include "pc/sim/bios_video.h"

#include <algorithm>
#include <cstdio>

#include "pc/sim/instruments.h"
#include "pc/sim/machine_fault.h"

namespace pc::sim {
namespace {

constexpr int kTextPages = 8;  // 80x25 colour: 4 KB pages in B800-BFFF
constexpr std::uint32_t kMonoMemory = std::uint32_t{kMonoVideoSegment} << 4;
constexpr std::uint32_t kMonoBytes = 0x1000;
constexpr std::uint32_t kColourMemory = std::uint32_t{kColourVideoSegment} << 4;
constexpr std::uint32_t kColourBytes = 0x8000;
constexpr std::uint16_t kEquipmentVideoColour80 = 0x20;  // initial mode 80x25 colour
constexpr std::uint8_t kModeColour80 = 3;
constexpr std::uint8_t kModeMono80 = 7;
constexpr std::uint16_t kMonoCrtc = 0x3B4;
constexpr std::uint16_t kColourCrtc = 0x3D4;
// Underline cursors: the last two of 14 scan lines (mono), of 8 (colour).
constexpr std::uint16_t kMonoCursor = 0x0B0C;
constexpr std::uint16_t kColourCursor = 0x0607;
constexpr std::uint8_t kBlankAttribute = 0x07;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;

std::uint16_t CursorOffset(std::uint8_t page) {
  // Each page has its own cursor word, and the mask keeps the page number within eight of them:
  // page 3 is at +6, page 9 shares the word of page 1.
  return static_cast<std::uint16_t>(kBdaCursorPositions + (page & 7) * 2);
}

}  // namespace

Adapter BiosVideo::adapter() {
  return (ReadBda(kBdaEquipment) & kEquipmentVideoMask) == kEquipmentVideoMono ? Adapter::kMono
                                                                               : Adapter::kColour;
}

void BiosVideo::SetAdapter(Adapter a) {
  std::uint16_t equipment = ReadBda(kBdaEquipment) & ~kEquipmentVideoMask;
  bool mono = a == Adapter::kMono;
  WriteBda(kBdaEquipment, equipment | (mono ? kEquipmentVideoMono : kEquipmentVideoColour80));
  memory_.WriteByte(kBiosDataSegment, kBdaVideoMode, mono ? kModeMono80 : kModeColour80);
  WriteBda(kBdaCrtcPort, mono ? kMonoCrtc : kColourCrtc);
  WriteBda(kBdaCursorShape, mono ? kMonoCursor : kColourCursor);
  memory_.WriteByte(kBiosDataSegment, kBdaActivePage, 0);
  std::uint32_t base = mono ? kMonoMemory : kColourMemory;
  std::uint32_t bytes = mono ? kMonoBytes : kColourBytes;
  for (std::uint32_t i = 0; i < bytes; i += 2) {
    memory_.At(base + i) = ' ';
    memory_.At(base + i + 1) = kBlankAttribute;
  }
  CellsWritten(base, bytes);
}

void BiosVideo::SetScreenSize(int cols, int rows) {
  WriteBda(kBdaScreenColumns, static_cast<std::uint16_t>(cols));
  memory_.WriteByte(kBiosDataSegment, kBdaScreenRowsMinusOne, static_cast<std::uint8_t>(rows - 1));
  // Pages start on 2 KiB boundaries.
  int bytes = cols * rows * 2;
  // Rounds up: 80x25 needs 4000 bytes and gets 4096, 40x25 needs 2000 and gets 2048.
  WriteBda(kBdaPageBytes, static_cast<std::uint16_t>((bytes + 2047) / 2048 * 2048));
}

int BiosVideo::columns() {
  return ReadBda(kBdaScreenColumns) & 0xFF;
}
int BiosVideo::rows() {
  return memory_.ReadByte(kBiosDataSegment, kBdaScreenRowsMinusOne) + 1;
}
std::uint8_t BiosVideo::active_page() {
  return memory_.ReadByte(kBiosDataSegment, kBdaActivePage);
}

std::uint32_t BiosVideo::VideoBase(int page) {
  // The mono adapter has a single page, so the page number is ignored, even one that would throw
  // on colour.
  if (adapter() == Adapter::kMono) return kMonoMemory;
  if (page < 0 || page >= kTextPages) {
    char text[48];
    std::snprintf(text, sizeof text, "there is no video page %d in text mode", page);
    throw MachineFault(text);
  }
  return kColourMemory + static_cast<std::uint32_t>(page) * ReadBda(kBdaPageBytes);
}

std::uint16_t BiosVideo::Cell(int row, int column, int page) {
  // Row and column count from 1 here, unlike the cursor's: row 2, column 3 on 80 columns is (80 +
  // 2) * 2 = 164 bytes into the page.
  std::uint32_t a = VideoBase(page) + ((row - 1) * columns() + (column - 1)) * 2;
  return static_cast<std::uint16_t>(memory_.At(a) | (memory_.At(a + 1) << 8));
}

void BiosVideo::SetCell(int row, int column, std::uint16_t cell, int page) {
  std::uint32_t a = VideoBase(page) + ((row - 1) * columns() + (column - 1)) * 2;
  memory_.At(a) = cell & 0xFF;
  memory_.At(a + 1) = cell >> 8;
  CellsWritten(a, 2);
}

CursorState BiosVideo::Cursor(int page) {
  return ReadCursor(static_cast<std::uint8_t>(page));
}

void BiosVideo::SetCursor(int row, int column, int page) {
  SetCursorPosition(static_cast<std::uint8_t>(page), static_cast<std::uint8_t>(row),
                    static_cast<std::uint8_t>(column));
}

void BiosVideo::SetCursorShape(std::uint16_t shape) {
  WriteBda(kBdaCursorShape, shape);
}

void BiosVideo::SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  // The row goes in the high byte: row 5, column 10 is stored as 050Ah, which ReadCursor takes
  // apart again.
  WriteBda(CursorOffset(page), static_cast<std::uint16_t>(row << 8 | column));
}

CursorState BiosVideo::ReadCursor(std::uint8_t page) {
  std::uint16_t position = ReadBda(CursorOffset(page));
  return {static_cast<std::uint8_t>(position >> 8), static_cast<std::uint8_t>(position & 0xFF),
          ReadBda(kBdaCursorShape)};
}

// Clips the window to the screen, moves its rows up by lines and fills the freed ones with blanks
// in attribute. A count of 0, or one above the window's height, blanks the whole window. A window
// left empty by the clipping changes nothing and calls no hook.
void BiosVideo::ScrollPage(std::uint8_t page, std::uint8_t attribute, int top, int left, int bottom,
                           int right, int lines) {
  int cols = columns();
  bottom = std::min(bottom, rows() - 1);
  right = std::min(right, cols - 1);
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = height;
  if (on_scroll && lines < height) on_scroll(page, top, left, bottom, right, lines);
  std::uint32_t base = VideoBase(page);
  auto cell = [&](int r, int c) { return base + static_cast<std::uint32_t>(r * cols + c) * 2; };
  // Rows go top down because each is copied from one below it; bottom up would overwrite rows
  // still to be copied. For rows 0-24 and one line, rows 0-23 take the next row and row 24 is
  // blanked.
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      std::uint32_t to = cell(r, c);
      if (r + lines <= bottom) {
        std::uint32_t from = cell(r + lines, c);
        memory_.At(to) = memory_.At(from);
        memory_.At(to + 1) = memory_.At(from + 1);
      } else {
        memory_.At(to) = ' ';
        memory_.At(to + 1) = attribute;
      }
    }
  }
  // One span from the first cell to the last, so a narrow window also reports cells beside it:
  // rows 1-2, columns 10-19 on 80 columns give 180 bytes, though only 40 were stored.
  CellsWritten(cell(top, left), cell(bottom, right) + 2 - cell(top, left));
}

void BiosVideo::ScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top,
                         std::uint8_t left, std::uint8_t bottom, std::uint8_t right) {
  ScrollPage(active_page(), attribute, top, left, bottom, right, lines);
}

void BiosVideo::WriteCharAttribute(std::uint8_t ch, std::uint8_t page, std::uint8_t attribute,
                                   std::uint16_t count) {
  if (adapter() == Adapter::kMono) page = 0;
  CursorState at = ReadCursor(page);
  std::uint32_t base = VideoBase(page);
  std::uint32_t first = static_cast<std::uint32_t>(at.row * columns() + at.column);
  std::uint32_t cells = static_cast<std::uint32_t>(columns() * rows());
  // The run carries on over row ends but stops at the end of the screen, and the cursor stays put.
  // At row 24, column 78 of 80x25, a count of 5 starts at cell 1998, writes two cells and reports
  // 4 bytes.
  std::uint32_t i = first;
  for (; i < first + count && i < cells; ++i) {
    memory_.At(base + i * 2) = ch;
    memory_.At(base + i * 2 + 1) = attribute;
  }
  if (i > first) CellsWritten(base + first * 2, (i - first) * 2);
}

void BiosVideo::Teletype(std::uint8_t ch, std::uint8_t page) {
  if (instruments_.on_teletype) instruments_.on_teletype(ch);
  if (adapter() == Adapter::kMono) page = 0;
  CursorState at = ReadCursor(page);
  int row = at.row;
  int column = at.column;
  int last_row = rows() - 1;
  std::uint32_t base = VideoBase(page);
  auto offset = [&](int r, int c) {
    return base + static_cast<std::uint32_t>(r * columns() + c) * 2;
  };
  bool line_feed = false;
  switch (ch) {
    case kBell:
      // The bell returns before the cursor is stored, since it neither moves it nor touches a
      // cell.
      if (on_beep) on_beep();
      return;
    case kBackspace:
      // Only moves the cursor, erasing nothing, and stops at the left edge instead of going up a
      // row.
      if (column > 0) --column;
      break;
    case kLineFeed:
      line_feed = true;
      break;
    case kCarriageReturn:
      column = 0;
      break;
    default:
      memory_.At(offset(row, column)) = ch;  // the cell keeps its attribute
      CellsWritten(offset(row, column), 1);
      if (++column >= columns()) {
        column = 0;
        line_feed = true;
      }
  }
  // Shared by the line feed, which keeps its column, and the wrap after the last column. A
  // character at row 24, column 79 of 80x25 is stored first, then the page scrolls and the cursor
  // ends at row 24, column 0.
  if (line_feed) {
    if (row < last_row) {
      ++row;
    } else {
      // The new line takes the attribute of the cell under the cursor.
      ScrollPage(page, memory_.At(offset(row, column) + 1), 0, 0, last_row, columns() - 1, 1);
    }
  }
  SetCursorPosition(page, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
}

}  // namespace pc::sim

// BIOS video (INT 10h) on the text adapters: the adapter and screen size as
// the BIOS data area describes them, cells and cursor, and the services the
// program calls, with hooks that let a host follow the screen as it changes.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/pc.h"
#include "pc/sim/memory.h"

namespace pc::sim {

enum class Adapter { kColour, kMono };
struct Instruments;

class BiosVideo {
 public:
  BiosVideo(Memory& memory, const Instruments& instruments)
      : memory_(memory), instruments_(instruments) {}

  Adapter adapter();  // from the equipment word, as the BIOS reports it
  // Rewrites equipment word, video mode, CRTC port and cursor shape, and
  // clears the adapter's memory.
  void SetAdapter(Adapter adapter);
  void SetScreenSize(int columns, int rows);
  int columns();
  int rows();
  std::uint8_t active_page();
  std::uint32_t VideoBase(int page);                      // linear address of a page's first cell
  std::uint16_t Cell(int row, int column, int page = 0);  // 1-based
  void SetCell(int row, int column, std::uint16_t cell, int page = 0);
  CursorState Cursor(int page = 0);                   // BIOS cursor, 0-based
  void SetCursor(int row, int column, int page = 0);  // 0-based

  // The services, as the pc.h functions reach them.
  void SetCursorShape(std::uint16_t shape);                                          // 01h
  void SetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column);  // 02h
  CursorState ReadCursor(std::uint8_t page);                                         // 03h
  void ScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                std::uint8_t bottom, std::uint8_t right);  // 06h
  void WriteCharAttribute(std::uint8_t ch, std::uint8_t page, std::uint8_t attribute,
                          std::uint16_t count);       // 09h
  void Teletype(std::uint8_t ch, std::uint8_t page);  // 0Eh

  // Called when a teletype output rings the bell.
  std::function<void()> on_beep;
  // Called before a BIOS scroll moves cells up (0-based rows and columns,
  // clipped to the screen), so a host showing the screen can scroll what it
  // shows instead of repainting it. Not called when a scroll only blanks.
  std::function<void(int page, int top, int left, int bottom, int right, int lines)> on_scroll;
  // Called after a service changed cells, with the linear address of the
  // first byte and how many bytes from there may have changed. With the
  // memory's on_word_store (the program's own stores) a host sees every
  // change to video memory and can repaint only those cells.
  std::function<void(std::uint32_t linear, std::uint32_t bytes)> on_cells_written;

 private:
  std::uint16_t ReadBda(std::uint16_t offset) { return memory_.ReadWord(kBiosDataSegment, offset); }
  void WriteBda(std::uint16_t offset, std::uint16_t value) {
    memory_.WriteWord(kBiosDataSegment, offset, value);
  }
  void CellsWritten(std::uint32_t linear, std::uint32_t bytes) {
    if (on_cells_written) on_cells_written(linear, bytes);
  }
  void ScrollPage(std::uint8_t page, std::uint8_t attribute, int top, int left, int bottom,
                  int right, int lines);

  Memory& memory_;
  const Instruments& instruments_;
};

}  // namespace pc::sim

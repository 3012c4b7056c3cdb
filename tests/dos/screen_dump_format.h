// The file that DUMP.EXE writes after each program run in DOSBox; shared by
// the DOS tool and the host test that reads it. Words are little-endian.
#pragma once

#include <cstdint>

#include "pc/text_mode.h"

namespace glyf::dos_dump {

inline constexpr char kMagic[] = "GLYFDUMP";
inline constexpr int kExitOffset = 8;        // word: AL exit status, AH kind of end
inline constexpr int kCursorOffset = 10;     // row, column (0-based), shape word
inline constexpr int kEquipmentOffset = 14;  // BIOS equipment word
inline constexpr int kColumnsOffset = 16;    // BIOS screen columns
inline constexpr int kMidiBytesOffset = 18;  // dword; FFFFFFFFh when unreadable
inline constexpr int kCellsOffset = 32;      // 80x25 cells of page 0
inline constexpr int kCells = pc::kScreenColumns * pc::kScreenRows;
inline constexpr int kDumpBytes = kCellsOffset + 2 * kCells;

}  // namespace glyf::dos_dump

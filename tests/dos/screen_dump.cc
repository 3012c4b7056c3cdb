// DUMP.EXE SCREEN-FILE MIDI-FILE: run right after a program under test, it
// writes what that program left behind: its exit status, the BIOS cursor,
// the 80x25 text screen and the length the MIDI capture file has reached.
// It ends with the same exit status, so the batch file can test it too.
#include <cstdint>

#include "dos/program.h"
#include "pc/dos_functions.h"
#include "pc/pc.h"
#include "tests/dos/read_to_end.h"
#include "tests/dos/screen_dump_format.h"

namespace {

using namespace glyf::dos_dump;

// INT 21h 4Dh: exit status (AL) and kind of end (AH) of the last program.
std::uint16_t LastExitStatus() {
  std::uint16_t ax = pc::DosAx(pc::kDosFunctionGetReturnCode);
  asm volatile("int $0x21" : "+a"(ax) : : "cc", "memory");
  return ax;
}

// The command tail at PSP:80h, split at blanks into NUL-terminated words.
char g_tail[128];
const char* g_words[2] = {"", ""};

void SplitCommandTail() {
  const std::uint16_t psp = pc::DosGetPspSegment();
  const std::uint8_t length = pc::PeekByte(psp, 0x80);
  int word = -1;
  bool in_word = false;
  for (std::uint8_t i = 0; i < length && i < sizeof g_tail - 1; ++i) {
    char c = static_cast<char>(pc::PeekByte(psp, static_cast<std::uint16_t>(0x81 + i)));
    if (c == ' ' || c == '\t' || c == '\r') {
      g_tail[i] = 0;
      in_word = false;
    } else {
      g_tail[i] = c;
      if (!in_word && word < 1) g_words[++word] = &g_tail[i];
      in_word = true;
    }
  }
}

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint8_t g_dump[kDumpBytes];

}  // namespace

extern "C" {
const char dos_needs_386_message[] = "DUMP needs a 386.\r\n$";
const std::uint8_t dos_needs_386_status = 4;

void dos_program_main() {
  const std::uint16_t last = LastExitStatus();
  SplitCommandTail();

  for (int i = 0; i < 8; ++i) g_dump[i] = static_cast<std::uint8_t>(kMagic[i]);
  Put16(g_dump + kExitOffset, last);
  const pc::CursorState cursor = pc::BiosReadCursor(0);
  g_dump[kCursorOffset] = cursor.row;
  g_dump[kCursorOffset + 1] = cursor.column;
  Put16(g_dump + kCursorOffset + 2, cursor.shape);
  const std::uint16_t equipment = pc::PeekWord(pc::kBiosDataSegment, pc::kBdaEquipment);
  Put16(g_dump + kEquipmentOffset, equipment);
  Put16(g_dump + kColumnsOffset, pc::PeekWord(pc::kBiosDataSegment, pc::kBdaScreenColumns));

  std::uint32_t midi_bytes = 0xFFFFFFFF;
  pc::DosResult midi = pc::DosOpen(g_words[1], pc::kDosOpenRead);
  if (!midi.error) {
    if (!glyf::dos_test::ReadToEnd(midi.value, midi_bytes)) midi_bytes = 0xFFFFFFFF;
    pc::DosClose(midi.value);
  }
  Put16(g_dump + kMidiBytesOffset, static_cast<std::uint16_t>(midi_bytes));
  Put16(g_dump + kMidiBytesOffset + 2, static_cast<std::uint16_t>(midi_bytes >> 16));

  const std::uint16_t video = (equipment & pc::kEquipmentVideoMask) == pc::kEquipmentVideoMono
                                  ? pc::kMonoVideoSegment
                                  : pc::kColourVideoSegment;
  for (std::uint16_t i = 0; i < kCells; ++i)
    Put16(g_dump + kCellsOffset + 2 * i, pc::PeekWord(video, static_cast<std::uint16_t>(2 * i)));

  pc::DosResult out = pc::DosCreate(g_words[0]);
  if (out.error) pc::DosTerminate(255);
  pc::DosWrite(out.value, g_dump, sizeof g_dump);
  pc::DosClose(out.value);
  pc::DosTerminate(static_cast<std::uint8_t>(last));
}
}

// PROBE: exercises every facility of pc/pc.h and reports what came back, one
// "name value" row each, on standard output. The same program runs as
// PROBE.EXE in DOSBox and on the simulated PC; both runs are checked against
// one table of rows (probe_rows.h), so the machines cannot drift apart.
#include <cstdint>

#include "dos/program.h"
#include "midi/mpu401_uart.h"
#include "pc/dos_functions.h"
#include "pc/pc.h"
#include "tests/pc_probe/critical_error_probe.h"

namespace {

char g_line[96];
std::uint16_t g_length = 0;

void Put(const char* text) {
  while (*text && g_length < sizeof g_line) g_line[g_length++] = *text++;
}

void PutHex(std::uint32_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    char s[2] = {"0123456789ABCDEF"[(value >> (4 * i)) & 0xF], 0};
    Put(s);
  }
}

void PutDecimal(std::uint32_t value) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char s[2] = {};
  while (n > 0) {
    s[0] = digits[--n];
    Put(s);
  }
}

// Through DOS function 06h, as the program writes to standard output.
void EndLine() {
  Put("\r\n");
  for (std::uint16_t i = 0; i < g_length; ++i)
    pc::DosWriteChar(static_cast<std::uint8_t>(g_line[i]));
  g_length = 0;
}

// The value only where the call defines one (close and delete leave AX as
// it happens to be).
void Report(const char* name, const pc::DosResult& r, bool with_value = true) {
  Put(name);
  if (r.error) {
    Put(" error ");
    PutDecimal(r.error);
  } else {
    Put(" ok");
    if (with_value) {
      Put(" ");
      PutDecimal(r.value);
    }
  }
  EndLine();
}

// A static object with a constructor and a zero-initialised one: the start-up
// must run the first and clear the second.
struct Constructed {
  Constructed() : value(0x1234) {}
  std::uint16_t value;
};
Constructed g_constructed;
std::uint16_t g_zero[64];

void ProbeStartUp() {
  Put("constructor ");
  PutHex(g_constructed.value, 4);
  EndLine();
  std::uint16_t nonzero = 0;
  for (std::uint16_t w : g_zero) nonzero |= w;
  Put("bss ");
  PutHex(nonzero, 4);
  EndLine();
}

void ProbeDos() {
  pc::DosVersion v = pc::DosGetVersion();
  Put("version ");
  PutDecimal(v.major);
  Put(".");
  PutDecimal(v.minor);
  EndLine();

  // The program path behind the environment (DOS 3 and later).
  std::uint16_t env = pc::PeekWord(pc::DosGetPspSegment(), 0x2C);
  std::uint16_t i = 0;
  while (pc::PeekByte(env, i) != 0 || pc::PeekByte(env, i + 1) != 0) ++i;
  i = static_cast<std::uint16_t>(i + 4);
  Put("path ");
  for (char c[2] = {}; (c[0] = static_cast<char>(pc::PeekByte(env, i))) != 0; ++i) Put(c);
  EndLine();

  Report("open-missing", pc::DosOpen("NOFILE.TXT", pc::kDosOpenRead));
  Report("open-no-path", pc::DosOpen("NODIR\\NOFILE.TXT", pc::kDosOpenRead));
  Report("create-no-path", pc::DosCreate("NODIR\\NEW.TXT"));
  pc::DosResult created = pc::DosCreate("PROBE.DAT");
  Report("create", created, false);
  std::uint16_t h = created.value;
  Report("write", pc::DosWrite(h, "330\r\n", 5));
  Report("close", pc::DosClose(h), false);
  Report("close-again", pc::DosClose(h), false);
  // Opened again, the file reads back what was written: fewer bytes than asked.
  pc::DosResult written = pc::DosOpen("PROBE.DAT", pc::kDosOpenRead);
  char buffer[8] = {};
  Report("read", pc::DosRead(written.value, buffer, sizeof buffer));
  Put("read-bytes ");
  for (int k = 0; k < 4; ++k) PutHex(static_cast<std::uint8_t>(buffer[k]), 2);
  EndLine();
  pc::DosClose(written.value);
  // Standard output is redirected to a file on C: on both machines (standard
  // input only in DOSBox, where it brings the keys): a file's word is its drive.
  Report("device-stdout", pc::DosGetDeviceInfo(pc::kDosHandleStdout));
  // The file calls reach standard output through handle 1: this row comes
  // through function 40h, not 06h.
  Report("write-stdout", pc::DosWrite(pc::kDosHandleStdout, "stdout-by-handle\r\n", 18));
  Report("delete", pc::DosDelete("PROBE.DAT"), false);
  Report("delete-again", pc::DosDelete("PROBE.DAT"), false);
  Report("open-readonly-for-write", pc::DosOpen("READONLY.TXT", pc::kDosOpenReadWrite));
  // A handle refuses what its open mode does not allow; a process has 20
  // handles, the first five for the standard devices.
  pc::DosResult reading = pc::DosOpen("READONLY.TXT", pc::kDosOpenRead);
  Report("write-on-read-handle", pc::DosWrite(reading.value, "x", 1), false);
  pc::DosClose(pc::DosCreate("MODE.DAT").value);
  pc::DosResult writing = pc::DosOpen("MODE.DAT", pc::kDosOpenWrite);
  Report("read-on-write-handle", pc::DosRead(writing.value, buffer, 1), false);
  std::uint16_t opened = 2;
  std::uint16_t last = writing.value;
  pc::DosResult more{};
  while (opened < 30 && (more = pc::DosOpen("READONLY.TXT", pc::kDosOpenRead)).error == 0) {
    last = more.value;
    ++opened;
  }
  Put("handles ");
  PutDecimal(opened);
  Put(" last ");
  PutDecimal(last);
  EndLine();
  Report("open-beyond", more, false);
  for (std::uint16_t k = reading.value; k <= last; ++k) pc::DosClose(k);
  pc::DosDelete("MODE.DAT");

  pc::FarPointer v2f = pc::DosGetVector(pc::kMultiplexInterrupt);
  Put("vector-2f ");
  Put(v2f.segment == 0 && v2f.offset == 0 ? "null" : "set");
  EndLine();
  // The same vector straight from the table, so ES must have survived.
  Put("vector-2f-table ");
  Put(pc::PeekWord(0, pc::kMultiplexInterrupt * 4) == v2f.offset &&
              pc::PeekWord(0, pc::kMultiplexInterrupt * 4 + 2) == v2f.segment
          ? "same"
          : "different");
  EndLine();
  pc_probe::CriticalErrorRule rule{};
  if (pc_probe::ProbeCriticalErrorRule(rule)) {
    Put("vector-24 ");
    Put(rule.handler_is_ours ? "ours" : "theirs");
    EndLine();
    Put("critical-error-answer ");
    PutHex(rule.answer, 2);
    Put(" error-83-reads ");
    PutDecimal(rule.error_83_reads);
    Put(" error-5-reads ");
    PutDecimal(rule.error_5_reads);
    EndLine();
  }
  Put("multiplex-1600 ");
  PutHex(pc::Multiplex(pc::kWindowsInstallCheck), 4);
  EndLine();
}

void ProbeKeys() {
  Put("keys");
  for (int k = 0; k < 4; ++k) {
    Put(" ");
    PutHex(pc::DosReadKey(), 2);
  }
  EndLine();
}

void ProbeBios() {
  Put("columns ");
  PutDecimal(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaScreenColumns));
  EndLine();
  Put("equipment-video ");
  PutHex(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaEquipment) & pc::kEquipmentVideoMask, 2);
  EndLine();
  pc::BiosSetCursorPosition(0, 10, 20);
  pc::BiosSetCursorShape(0x0407);
  pc::CursorState c = pc::BiosReadCursor(0);
  Put("cursor ");
  PutDecimal(c.row);
  Put(",");
  PutDecimal(c.column);
  Put(" ");
  PutHex(c.shape, 4);
  EndLine();

  const std::uint16_t video = (pc::PeekWord(pc::kBiosDataSegment, pc::kBdaEquipment) &
                               pc::kEquipmentVideoMask) == pc::kEquipmentVideoMono
                                  ? pc::kMonoVideoSegment
                                  : pc::kColourVideoSegment;
  // Row 11 (0-based 10): "AB" by teletype over a 1Eh cell, then three Z by 09h.
  pc::BiosScrollUp(0, 0x1E, 10, 0, 10, 79);
  pc::BiosSetCursorPosition(0, 10, 0);
  pc::BiosTeletype('A', 0, 0x4F);
  pc::BiosTeletype('B', 0, 0x4F);
  pc::BiosWriteCharAttribute('Z', 0, 0x2A, 3);
  pc::PokeWord(video, 10 * 160 + 10, 0x7051);
  Put("cells");
  for (std::uint16_t col = 0; col < 6; ++col) {
    Put(" ");
    PutHex(pc::PeekWord(video, static_cast<std::uint16_t>(10 * 160 + col * 2)), 4);
  }
  Put(" ");
  PutHex(pc::PeekWord(video, 10 * 160 + 10), 4);
  EndLine();
  c = pc::BiosReadCursor(0);
  Put("cursor-after ");
  PutDecimal(c.row);
  Put(",");
  PutDecimal(c.column);
  EndLine();
}

void ProbePorts() {
  constexpr std::uint16_t kData = 0x330;
  constexpr std::uint16_t kCommand = 0x331;
  pc::DisableInterrupts();
  pc::PortWrite(kCommand, 0xFF);
  std::uint8_t ack = pc::PortRead(kData);
  pc::EnableInterrupts();
  pc::PortWrite(kCommand, 0x3F);
  std::uint8_t ack2 = pc::PortRead(kData);
  Put("mpu-ack ");
  PutHex(ack, 2);
  Put(" ");
  PutHex(ack2, 2);
  EndLine();
  const std::uint8_t bytes[] = {0x90, 0x3C, 0x40};
  for (std::uint8_t b : bytes) {
    pc::PortWrite(kData, b);
    while (pc::PortRead(kCommand) & 0x40) {
    }
  }
  Put("absent-port ");
  PutHex(pc::PortRead(0x301), 2);
  EndLine();
}

// No card at 300h: every port reads FFh, so the handshake must give up by
// itself after about a second, on a PC counted by the BIOS tick word that
// moves at 18.2 Hz. The bucket holds what 19 tick changes (or the poll cap
// at about a microsecond a port read) take from either side of a tick.
void ProbeEmptyBus() {
  constexpr midi::PortSet kNoCard = {0x301, 0x301, 0x300};
  constexpr std::uint16_t kFewestTicks = 18;
  constexpr std::uint16_t kMostTicks = 20;
  const std::uint16_t start = pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount);
  const bool answered = midi::MpuReset(kNoCard);
  const std::uint16_t ticks =
      static_cast<std::uint16_t>(pc::PeekWord(pc::kBiosDataSegment, pc::kBdaTickCount) - start);
  Put("empty-bus-timeout ");
  Put(answered ? "answered" : "gave-up");
  Put(" ticks ");
  if (ticks >= kFewestTicks && ticks <= kMostTicks) {
    PutDecimal(kFewestTicks);
    Put("-");
    PutDecimal(kMostTicks);
  } else {
    PutDecimal(ticks);
  }
  EndLine();
}

}  // namespace

extern "C" {
const char dos_needs_386_message[] = "PROBE needs a 386.\r\n$";
const std::uint8_t dos_needs_386_status = 4;

void dos_program_main() {
  ProbeStartUp();
  ProbeDos();
  ProbeKeys();
  ProbeBios();
  ProbePorts();
  ProbeEmptyBus();
  pc::DosTerminate(42);
}
}

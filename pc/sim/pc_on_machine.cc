// The pc.h facilities on the simulated PC: each forwards to the part of the
// current machine that provides it.
#include "pc/pc.h"
#include "pc/sim/machine.h"

namespace pc {
namespace {
sim::Machine& CurrentMachine() {
  return sim::Machine::Active();
}
}  // namespace

// Each access adds a microsecond to the bus time, even on a port nothing answers, which reads FFh:
// 1000 status polls cost 1 ms.
std::uint8_t PortRead(std::uint16_t port) {
  return CurrentMachine().bus().Read(port);
}
void PortWrite(std::uint16_t port, std::uint8_t value) {
  CurrentMachine().bus().Write(port, value);
}
void DisableInterrupts() {
  CurrentMachine().SetInterruptsEnabled(false);
}
void EnableInterrupts() {
  CurrentMachine().SetInterruptsEnabled(true);
}

std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset) {
  return CurrentMachine().memory().ReadByte(segment, offset);
}
std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset) {
  return CurrentMachine().memory().ReadWord(segment, offset);
}
void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  CurrentMachine().memory().WriteWord(segment, offset, value);
}

void BiosSetCursorShape(std::uint16_t shape) {
  CurrentMachine().video().SetCursorShape(shape);
}
// Row and column count from 0. The console keeps them from 1 and may stand one past the last
// column, so it clamps first: row 25, column 81 on an 80-column screen arrives as 24, 79.
void BiosSetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  CurrentMachine().video().SetCursorPosition(page, row, column);
}
CursorState BiosReadCursor(std::uint8_t page) {
  return CurrentMachine().video().ReadCursor(page);
}
void BiosScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                  std::uint8_t bottom, std::uint8_t right) {
  CurrentMachine().video().ScrollUp(lines, attribute, top, left, bottom, right);
}
// The BIOS call this stands for does not move the cursor, so ConsolePrint sets the position before
// each character.
void BiosWriteCharAttribute(std::uint8_t ch, std::uint8_t page, std::uint8_t attribute,
                            std::uint16_t count) {
  CurrentMachine().video().WriteCharAttribute(ch, page, attribute, count);
}
void BiosTeletype(std::uint8_t ch, std::uint8_t page, std::uint8_t /*colour*/) {
  CurrentMachine().video().Teletype(ch, page);
}

DosVersion DosGetVersion() {
  return CurrentMachine().dos().version();
}
std::uint16_t DosGetPspSegment() {
  return CurrentMachine().dos().psp_segment();
}
// An extended key takes two calls, 0 first and then its scan code; a caller that stops at the 0
// leaves the scan code to be read as the next key.
std::uint8_t DosReadKey() {
  return CurrentMachine().keys().Read();
}
// The run-time error report calls this before it waits, so that keys typed earlier do not answer
// its prompt.
void DosFlushInput() {
  CurrentMachine().keys().Flush();
}
void DosWriteChar(std::uint8_t ch) {
  CurrentMachine().dos().WriteChar(ch);
}
DosResult DosGetDeviceInfo(std::uint16_t handle) {
  return CurrentMachine().dos().GetDeviceInfo(handle);
}
DosResult DosOpen(const char* path, std::uint8_t mode) {
  return CurrentMachine().files().Open(path, mode);
}
DosResult DosCreate(const char* path) {
  return CurrentMachine().files().Create(path);
}
DosResult DosRead(std::uint16_t handle, void* buffer, std::uint16_t count) {
  return CurrentMachine().files().Read(handle, buffer, count);
}
DosResult DosWrite(std::uint16_t handle, const void* buffer, std::uint16_t count) {
  // Standard output belongs to the DOS part, not to the files, so it is picked out before the
  // handle reaches the drive. Only writes are split this way; DosRead and DosClose pass every
  // handle to files().
  if (handle == kDosHandleStdout) return CurrentMachine().dos().WriteStdout(buffer, count);
  return CurrentMachine().files().Write(handle, buffer, count);
}
DosResult DosClose(std::uint16_t handle) {
  return CurrentMachine().files().Close(handle);
}
DosResult DosDelete(const char* path) {
  return CurrentMachine().files().Delete(path);
}
FarPointer DosGetVector(std::uint8_t interrupt) {
  return CurrentMachine().memory().Vector(interrupt);
}
// A run-time error arrives here with its own number as the status.
void DosTerminate(std::uint8_t status) {
  CurrentMachine().dos().Terminate(status);
}

std::uint16_t Multiplex(std::uint16_t ax) {
  return CurrentMachine().dos().Multiplex(ax);
}

}  // namespace pc

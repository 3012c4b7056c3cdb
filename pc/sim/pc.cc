// The pc.h facilities on the simulated PC: each forwards to the current machine.
#include "pc/pc.h"

#include "pc/sim/machine.h"

namespace pc {
namespace {
// The active machine is looked up on every call and no reference is kept, so a machine made active
// between two calls gets the second one.
sim::Machine& M() {
  return sim::Machine::Active();
}
}  // namespace

std::uint8_t PortRead(std::uint16_t port) {
  return M().PortRead(port);
}
void PortWrite(std::uint16_t port, std::uint8_t value) {
  M().PortWrite(port, value);
}
void DisableInterrupts() {
  M().SetInterruptsEnabled(false);
}
void EnableInterrupts() {
  M().SetInterruptsEnabled(true);
}

std::uint8_t PeekByte(std::uint16_t segment, std::uint16_t offset) {
  return M().ReadByte(segment, offset);
}
std::uint16_t PeekWord(std::uint16_t segment, std::uint16_t offset) {
  return M().ReadWord(segment, offset);
}
void PokeWord(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
  M().WriteWord(segment, offset, value);
}

void BiosSetCursorShape(std::uint16_t shape) {
  M().BiosSetCursorShape(shape);
}
void BiosSetCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  M().BiosSetCursorPosition(page, row, column);
}
// Row and column count from 0; the console adds 1 to each for its own positions.
CursorState BiosReadCursor(std::uint8_t page) {
  return M().BiosReadCursor(page);
}
void BiosScrollUp(std::uint8_t lines, std::uint8_t attribute, std::uint8_t top, std::uint8_t left,
                  std::uint8_t bottom, std::uint8_t right) {
  M().BiosScrollUp(lines, attribute, top, left, bottom, right);
}
void BiosWriteCharAttribute(std::uint8_t ch, std::uint8_t page, std::uint8_t attribute,
                            std::uint16_t count) {
  M().BiosWriteCharAttribute(ch, page, attribute, count);
}
// The colour is dropped because the BIOS teletype call uses it only in graphics modes; in text
// modes the cell keeps its attribute.
void BiosTeletype(std::uint8_t ch, std::uint8_t page, std::uint8_t /*colour*/) {
  M().BiosTeletype(ch, page);
}

DosVersion DosGetVersion() {
  return M().dos_version();
}
std::uint16_t DosGetPspSegment() {
  return M().psp_segment();
}
std::uint8_t DosReadKey() {
  return M().DosReadKey();
}
void DosFlushInput() {
  M().DosFlushInput();
}
void DosWriteChar(std::uint8_t ch) {
  M().DosWriteChar(ch);
}
DosResult DosGetDeviceInfo(std::uint16_t handle) {
  return M().DosGetDeviceInfo(handle);
}
DosResult DosOpen(const char* path, std::uint8_t mode) {
  return M().DosOpen(path, mode);
}
DosResult DosCreate(const char* path) {
  return M().DosCreate(path);
}
DosResult DosRead(std::uint16_t handle, void* buffer, std::uint16_t count) {
  return M().DosRead(handle, buffer, count);
}
DosResult DosWrite(std::uint16_t handle, const void* buffer, std::uint16_t count) {
  return M().DosWrite(handle, buffer, count);
}
DosResult DosSeek(std::uint16_t handle, std::uint8_t origin, std::int32_t offset,
                  std::uint32_t& position) {
  return M().DosSeek(handle, origin, offset, position);
}
DosResult DosClose(std::uint16_t handle) {
  return M().DosClose(handle);
}
DosResult DosDelete(const char* path) {
  return M().DosDelete(path);
}
FarPointer DosGetVector(std::uint8_t interrupt) {
  // The interrupt table starts at 0000:0000 with four bytes per vector, offset word first and
  // segment word second. Vector 21h has its offset at 84h and its segment at 86h; the highest
  // address formed, 3FEh for vector FFh, loses nothing in the cast.
  return {M().ReadWord(0, static_cast<std::uint16_t>(interrupt * 4 + 2)),
          M().ReadWord(0, static_cast<std::uint16_t>(interrupt * 4))};
}
// The console's [[noreturn]] IllegalFunctionCall ends in this call, so Terminate must not return
// to its caller.
void DosTerminate(std::uint8_t status) {
  M().Terminate(status);
}

std::uint16_t Multiplex(std::uint16_t ax) {
  return M().Multiplex(ax);
}

}  // namespace pc

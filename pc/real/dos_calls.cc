// DOS services (INT 21h) and the multiplex interrupt. A failed call sets the
// carry flag with the error code in AX; DOS preserves every register that a
// function does not name as a result.
#include "pc/dos_functions.h"
#include "pc/pc.h"
#include "pc/real/critical_error.h"

namespace pc {
namespace {

std::uint16_t Near(const void* p) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uint32_t>(p));
}

DosResult Outcome(bool carry, std::uint16_t ax) {
  if (!carry) return {ax, 0};
  std::uint16_t error = real::DosErrorCode(ax);
  return {error, error};
}

}  // namespace

DosVersion DosGetVersion() {
  std::uint16_t ax = DosAx(kDosFunctionGetVersion);
  // BX and CX come back with the OEM number and serial number.
  asm volatile("int $0x21" : "+a"(ax) : : "ebx", "ecx", "cc", "memory");
  return {static_cast<std::uint8_t>(ax), static_cast<std::uint8_t>(ax >> 8)};
}

std::uint16_t DosGetPspSegment() {
  std::uint16_t psp;
  asm volatile("int $0x21" : "=b"(psp) : "a"(DosAx(kDosFunctionGetPsp)) : "cc", "memory");
  return psp;
}

std::uint8_t DosReadKey() {
  std::uint16_t ax = DosAx(kDosFunctionReadKey);
  asm volatile("int $0x21" : "+a"(ax) : : "cc", "memory");
  return static_cast<std::uint8_t>(ax);
}

// Type-ahead is the keyboard's: with standard input redirected from a file
// there is none to discard, and flushing there would eat the file (DOSBox
// even keeps reading its last byte for ever).
void DosFlushInput() {
  constexpr std::uint16_t kHandleStdin = 0;
  constexpr std::uint16_t kConsoleInput = kDosDeviceInfoIsDevice | 0x01;
  DosResult info = DosGetDeviceInfo(kHandleStdin);
  if (info.error || (info.value & kConsoleInput) != kConsoleInput) return;
  std::uint16_t ax = DosAx(kDosFunctionFlushInput);
  asm volatile("int $0x21" : "+a"(ax) : : "cc", "memory");
}

void DosWriteChar(std::uint8_t ch) {
  // 06h takes DL = FFh as a request for input; that one character goes
  // through 02h, which prints it.
  std::uint16_t ax = DosAx(ch == 0xFF ? kDosFunctionDisplayChar : kDosFunctionDirectConsole);
  asm volatile("int $0x21" : "+a"(ax) : "d"(static_cast<std::uint16_t>(ch)) : "cc", "memory");
}

DosResult DosGetDeviceInfo(std::uint16_t handle) {
  std::uint16_t ax = DosAx(kDosFunctionIoctl, kDosIoctlGetDeviceInfo);
  std::uint16_t dx;
  bool carry;
  asm volatile("int $0x21" : "+a"(ax), "=d"(dx), "=@ccc"(carry) : "b"(handle) : "memory");
  return carry ? Outcome(true, ax) : DosResult{dx, 0};
}

DosResult DosOpen(const char* path, std::uint8_t mode) {
  std::uint16_t ax = DosAx(kDosFunctionOpen, mode);
  bool carry;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : "d"(Near(path)) : "memory");
  return Outcome(carry, ax);
}

DosResult DosCreate(const char* path) {
  std::uint16_t ax = DosAx(kDosFunctionCreate);
  bool carry;
  asm volatile("int $0x21"
               : "+a"(ax), "=@ccc"(carry)
               : "c"(static_cast<std::uint16_t>(0)), "d"(Near(path))
               : "memory");
  return Outcome(carry, ax);
}

namespace {

// 3Fh and 40h take the same registers: handle in BX, count in CX, buffer at DS:DX.
DosResult HandleTransfer(std::uint16_t ax, std::uint16_t handle, const void* buffer,
                         std::uint16_t count) {
  bool carry;
  asm volatile("int $0x21"
               : "+a"(ax), "=@ccc"(carry)
               : "b"(handle), "c"(count), "d"(Near(buffer))
               : "memory");
  return Outcome(carry, ax);
}

}  // namespace

DosResult DosRead(std::uint16_t handle, void* buffer, std::uint16_t count) {
  return HandleTransfer(DosAx(kDosFunctionRead), handle, buffer, count);
}

DosResult DosWrite(std::uint16_t handle, const void* buffer, std::uint16_t count) {
  return HandleTransfer(DosAx(kDosFunctionWrite), handle, buffer, count);
}

DosResult DosClose(std::uint16_t handle) {
  std::uint16_t ax = DosAx(kDosFunctionClose);
  bool carry;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : "b"(handle) : "memory");
  return Outcome(carry, ax);
}

DosResult DosDelete(const char* path) {
  std::uint16_t ax = DosAx(kDosFunctionDelete);
  bool carry;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : "d"(Near(path)) : "memory");
  return Outcome(carry, ax);
}

FarPointer DosGetVector(std::uint8_t interrupt) {
  std::uint16_t offset;
  std::uint16_t segment;
  // The vector comes back in ES:BX; the compiler's code needs ES = DS again.
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w1\n\tpopw %%es"
               : "=b"(offset), "=r"(segment)
               : "a"(DosAx(kDosFunctionGetVector, interrupt))
               : "cc", "memory");
  return {segment, offset};
}

void DosTerminate(std::uint8_t status) {
  asm volatile("int $0x21" : : "a"(DosAx(kDosFunctionTerminate, status)) : "memory");
  __builtin_unreachable();
}

std::uint16_t Multiplex(std::uint16_t ax) {
  // A handler that is no Windows may answer in any register; keep only AX.
  asm volatile(
      "pushl %%ebp\n\tpushw %%ds\n\tpushw %%es\n\t"
      "int $0x2f\n\t"
      "popw %%es\n\tpopw %%ds\n\tpopl %%ebp"
      : "+a"(ax)
      :
      : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
  return ax;
}

}  // namespace pc

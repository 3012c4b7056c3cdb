// Linked into GLYFSTK.EXE, GLYF.EXE measured: the same objects, with the
// start-up's platform hook and pc::DosTerminate wrapped (ld --wrap). At
// start-up the free stack is filled with a pattern; at the end, before DOS
// takes over, the deepest word the pattern no longer holds gives the stack's
// high-water mark, which is appended to D:\STACK.TXT as "USED of SIZE".
#include <cstdint>

#include "pc/pc.h"
#include "tests/dos/read_to_end.h"

extern "C" {
extern std::uint16_t dos_stack_bottom[];  // from dos/tiny.ld
extern std::uint16_t dos_stack_top[];
void __real_dos_platform_start();
[[noreturn]] void __real__ZN2pc12DosTerminateEh(std::uint8_t status);
}

namespace {

constexpr std::uint16_t kUntouched = 0xA55A;
// Left alone above the stack pointer at the fill: this call's frame.
constexpr std::uint32_t kFillStopBelowSp = 16;

std::uint16_t Decimal(std::uint16_t value, char* out) {
  char digits[6];
  std::uint16_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value = static_cast<std::uint16_t>(value / 10);
  } while (value != 0);
  for (std::uint16_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

void AppendLine(std::uint16_t used, std::uint16_t size) {
  char line[24];
  std::uint16_t n = Decimal(used, line);
  const char kOf[] = " of ";
  for (char c : kOf)
    if (c) line[n++] = c;
  n = static_cast<std::uint16_t>(n + Decimal(size, line + n));
  line[n++] = '\r';
  line[n++] = '\n';
  pc::DosResult file = pc::DosOpen("D:\\STACK.TXT", pc::kDosOpenReadWrite);
  if (file.error) file = pc::DosCreate("D:\\STACK.TXT");
  if (file.error) return;
  std::uint32_t bytes = 0;
  glyf::dos_test::ReadToEnd(file.value, bytes);
  pc::DosWrite(file.value, line, n);
  pc::DosClose(file.value);
}

}  // namespace

extern "C" {

void __wrap_dos_platform_start() {
  std::uint32_t sp;
  asm volatile("movl %%esp, %0" : "=r"(sp));
  for (volatile std::uint16_t* w = dos_stack_bottom;
       reinterpret_cast<std::uint32_t>(w) + kFillStopBelowSp < sp; ++w)
    *w = kUntouched;
  __real_dos_platform_start();
}

[[noreturn]] void __wrap__ZN2pc12DosTerminateEh(std::uint8_t status) {
  const volatile std::uint16_t* w = dos_stack_bottom;
  while (w < dos_stack_top && *w == kUntouched) ++w;
  const auto used = static_cast<std::uint16_t>(reinterpret_cast<std::uint32_t>(dos_stack_top) -
                                               reinterpret_cast<std::uint32_t>(w));
  const auto size = static_cast<std::uint16_t>(reinterpret_cast<std::uint32_t>(dos_stack_top) -
                                               reinterpret_cast<std::uint32_t>(dos_stack_bottom));
  AppendLine(used, size);
  __real__ZN2pc12DosTerminateEh(status);
}
}

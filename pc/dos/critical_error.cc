#include "pc/dos/critical_error.h"

// The handler runs on DOS's stack with DS unknown, so it reaches its one
// variable through CS (the program is one segment). DI's low byte is the
// driver's error 0-0Ch; 19 plus it is the extended error DOS would report.
// AL = 3 answers Fail (DOS 3.1 and later), so DOS returns error 83 to the
// call that met the error instead of asking the user.
asm(R"(
    .section .text.dos_critical_error_handler,"ax",@progbits
    .globl dos_critical_error_handler
dos_critical_error_handler:
    movw %di, %cs:dos_critical_error
    movb $3, %al
    iretw
)");

extern "C" {
volatile std::uint16_t dos_critical_error;
void dos_critical_error_handler();
}

namespace pc::dos {
namespace {
constexpr std::uint16_t kDosErrorFailOnInt24 = 83;
constexpr std::uint16_t kFirstCriticalError = 19;  // write-protected, the driver's error 0
constexpr std::uint16_t kDriverErrorMask = 0xFF;
}  // namespace

void InstallCriticalErrorHandler() {
  // INT 21h 25h: set vector 24h to DS:DX.
  asm volatile("int $0x21"
               :
               : "a"(static_cast<std::uint16_t>(0x2524)),
                 "d"(reinterpret_cast<std::uint32_t>(&dos_critical_error_handler))
               : "cc", "memory");
}

std::uint16_t DosErrorCode(std::uint16_t ax) {
  if (ax != kDosErrorFailOnInt24) return ax;
  return static_cast<std::uint16_t>(kFirstCriticalError + (dos_critical_error & kDriverErrorMask));
}

}  // namespace pc::dos

// Called by the start-up before any static object is built.
extern "C" void dos_platform_start() {
  pc::dos::InstallCriticalErrorHandler();
}

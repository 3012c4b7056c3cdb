#include "pc/real/critical_error.h"

#include "pc/dos_functions.h"
#include "pc/pc.h"

// The handler runs on DOS's stack with DS unknown, so it reaches its one
// variable through CS (the program is one segment). DI's low byte is the
// driver's error 0-0Ch; 19 plus it is the extended error DOS would report.
// The answer Fail (DOS 3.1 and later) makes DOS return error 83 to the call
// that met the error instead of asking the user; DOS 3.0 knows no Fail, and
// there the answer is Abort, which ends the program without a prompt.
asm(R"(
    .section .text.dos_critical_error_handler,"ax",@progbits
    .globl dos_critical_error_handler
dos_critical_error_handler:
    movw %di, %cs:dos_critical_error
    movb %cs:dos_critical_error_answer, %al
    iretw
)");

extern "C" {
volatile std::uint16_t dos_critical_error;
std::uint8_t dos_critical_error_answer;
void dos_critical_error_handler();
}

namespace pc::real {
namespace {
constexpr std::uint16_t kDosErrorFailOnInt24 = 83;
constexpr std::uint16_t kFirstCriticalError = 19;  // write-protected, the driver's error 0
constexpr std::uint16_t kDriverErrorMask = 0xFF;
constexpr std::uint8_t kAnswerAbort = 2;
constexpr std::uint8_t kAnswerFail = 3;
}  // namespace

void InstallCriticalErrorHandler() {
  const pc::DosVersion v = pc::DosGetVersion();
  dos_critical_error_answer =
      v.major > 3 || (v.major == 3 && v.minor >= 10) ? kAnswerFail : kAnswerAbort;
  // Set vector 24h to DS:DX.
  asm volatile("int $0x21"
               :
               : "a"(pc::DosAx(pc::kDosFunctionSetVector, pc::kCriticalErrorInterrupt)),
                 "d"(reinterpret_cast<std::uint32_t>(&dos_critical_error_handler))
               : "cc", "memory");
}

std::uint16_t DosErrorCode(std::uint16_t ax) {
  if (ax != kDosErrorFailOnInt24) return ax;
  return static_cast<std::uint16_t>(kFirstCriticalError + (dos_critical_error & kDriverErrorMask));
}

}  // namespace pc::real

// Called by the start-up before any static object is built.
extern "C" void dos_platform_start() {
  pc::real::InstallCriticalErrorHandler();
}

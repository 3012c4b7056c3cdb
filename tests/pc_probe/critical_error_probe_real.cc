// The critical-error rule on the real PC: DOS calls INT 24h with the driver's
// error in DI, the handler must answer Fail (AL = 3), and a call that DOS then
// fails with 83 must report the extended error (21 for drive not ready).
#include "pc/dos_functions.h"
#include "pc/pc.h"
#include "pc/real/critical_error.h"
#include "tests/pc_probe/critical_error_probe.h"

namespace pc_probe {
namespace {
constexpr std::uint16_t kDosFailedByCriticalError = 83;
constexpr std::uint16_t kDriverErrorDriveNotReady = 2;
}  // namespace

bool ProbeCriticalErrorRule(CriticalErrorRule& rule) {
  std::uint16_t cs;
  asm volatile("movw %%cs, %0" : "=r"(cs));
  rule.handler_is_ours = pc::DosGetVector(pc::kCriticalErrorInterrupt).segment == cs;
  std::uint16_t answer = 0;
  asm volatile("int $0x24"
               : "=a"(answer)
               : "a"(static_cast<std::uint16_t>(0x1A00)), "D"(kDriverErrorDriveNotReady)
               : "cc", "memory");
  rule.answer = static_cast<std::uint8_t>(answer & 0xFF);
  rule.error_83_reads = pc::real::DosErrorCode(kDosFailedByCriticalError);
  rule.error_5_reads = pc::real::DosErrorCode(pc::kDosErrorAccessDenied);
  return true;
}

}  // namespace pc_probe

// The simulated PC has no critical-error handler to probe: there a failing
// disk is a file call that returns the extended error (19 and up) itself, as
// the tests that script such a failure (FailNext) show.
#include "tests/pc_probe/critical_error_probe.h"

namespace pc_probe {

bool ProbeCriticalErrorRule(CriticalErrorRule&) {
  return false;
}

}  // namespace pc_probe

// The disk critical-error rule (INT 24h) belongs to the real PC's realisation
// (pc/real/critical_error.h), not to pc/pc.h: the simulated PC's file calls
// report the extended error themselves and have no INT 24h to answer. Each
// machine's probe links its own side of this one question.
#pragma once

#include <cstdint>

namespace pc_probe {

struct CriticalErrorRule {
  bool handler_is_ours;          // vector 24h points into the program's segment
  std::uint8_t answer;           // AL after INT 24h with driver error 2 (drive not ready)
  std::uint16_t error_83_reads;  // the error reported for a call that DOS failed with 83
  std::uint16_t error_5_reads;   // ... and for an ordinary error
};

// False on a machine without a critical-error handler to probe.
bool ProbeCriticalErrorRule(CriticalErrorRule& rule);

}  // namespace pc_probe

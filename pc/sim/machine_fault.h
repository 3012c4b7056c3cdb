// The one exception the simulated PC throws when a run cannot go on: a fault
// of the machine or of the test driving it (a key script that ran dry, memory
// outside the 1 MiB, a video page the adapter does not have).
#pragma once

#include <stdexcept>

namespace pc::sim {

class MachineFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pc::sim

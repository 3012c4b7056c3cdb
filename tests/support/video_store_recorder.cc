/*
 * Notes word stores that fall in video memory, stamping them with the interrupt flag and the
 * current length of the port trace.
 */
#include "support/video_store_recorder.h"

namespace glyf::testing {
namespace {

constexpr std::uint32_t kVideoStart = 0xA0000;
// One past the last video address, so a store at BFFFF still counts.
constexpr std::uint32_t kVideoEnd = 0xC0000;

}  // namespace

void VideoStoreRecorder::Attach(pc::sim::Machine& machine, const PortTraceRecorder& ports) {
  // ports is held by reference and must outlive this callback; clearing its trace restarts the
  // stamps at 0.
  machine.memory().on_word_store = [this, &machine, &ports](std::uint32_t address,
                                                            std::uint16_t value) {
    if (address >= kVideoStart && address < kVideoEnd)
      stores_.push_back({address, value, machine.interrupts_enabled(), ports.trace().size()});
  };
}

}  // namespace glyf::testing

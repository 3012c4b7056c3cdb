/*
 * Appends MIDI bytes and standard output characters to separate buffers, in the order the
 * callbacks set here receive them.
 */
#include "support/output_recorder.h"

namespace glyf::testing {

void OutputRecorder::Attach(pc::sim::Machine& machine, StandInHost& host) {
  host.midi_sink = [this](std::uint8_t byte) {
    midi_.push_back(byte);
    return true;
  };
  machine.instruments().on_stdout = [this](std::uint8_t ch) {
    stdout_text_ += static_cast<char>(ch);
  };
}

}  // namespace glyf::testing

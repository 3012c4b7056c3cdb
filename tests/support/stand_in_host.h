// A test's host for the simulated PC: each thing the machine asks of its
// host or tells it, as a function the test sets. Keys come from key_source
// (none set: a key wait faults the run), MIDI bytes go to midi_sink (none
// set: taken and lost).
#pragma once

#include <cstdint>
#include <functional>

#include "pc/sim/machine.h"

namespace glyf::testing {

class StandInHost : public pc::sim::MachineHost {
 public:
  std::function<void(pc::sim::Machine&)> key_source;
  std::function<bool(std::uint8_t)> midi_sink;
  std::function<void(std::uint32_t linear, std::uint32_t bytes)> on_stored;
  std::function<void()> on_beep;
  std::function<void(int page, int top, int left, int bottom, int right, int lines)> on_scroll;

  void KeysWanted(pc::sim::Machine& machine) override {
    if (key_source) key_source(machine);
  }
  bool MidiOut(std::uint8_t byte) override { return midi_sink ? midi_sink(byte) : true; }
  void Stored(std::uint32_t linear, std::uint32_t bytes) override {
    if (on_stored) on_stored(linear, bytes);
  }
  void Beeped() override {
    if (on_beep) on_beep();
  }
  void Scrolling(int page, int top, int left, int bottom, int right, int lines) override {
    if (on_scroll) on_scroll(page, top, left, bottom, right, lines);
  }
};

}  // namespace glyf::testing

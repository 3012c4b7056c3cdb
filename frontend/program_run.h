// One run of the program on the simulated PC, the same for every front end:
// the machine built and started as the front end finds its screen, the keys
// it gives when the program waits, its clock, and the card's MIDI OUT
// assembled into whole messages, each addressed to the front end's SysEx
// ID and handed to its sink, the first failure stopping the card as a hung
// MIDI OUT would; the front end's list of names typed as the field opens. Video stores,
// scrolls of the shown page and beeps go to the front end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontend/front_end.h"
#include "frontend/midi_assembler.h"
#include "frontend/screen_changes.h"
#include "frontend/screen_view.h"
#include "pc/sim/machine.h"

namespace frontend {

// How a run ended, for the end-of-run report.
struct RunEnd {
  int status = 0;               // the program's exit status, when it ended itself
  int stop_signal = 0;          // the front end ended it (EndRun), or 0
  std::string fault;            // the simulated PC stopped: why; empty when it did not
  std::string midi_failure;     // what the sink said of the send that failed; empty while all went
  bool card_addressed = false;  // the program reached the card at its ports
  std::string last_line;        // the line the program printed last
};

// The machine's host: what the front end gives and is told goes through it.
class ProgramRun : private pc::sim::MachineHost {
 public:
  ProgramRun(const pc::sim::MachineOptions& options, FrontEnd& front_end);
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;
  ~ProgramRun() override = default;

  RunEnd Run(const std::function<void()>& program);

  // The screen, during the run and after it.
  const ScreenView& screen() const { return screen_; }

 private:
  void KeysWanted(pc::sim::Machine& machine) override;
  bool MidiOut(std::uint8_t byte) override;
  void Stored(std::uint32_t linear, std::uint32_t bytes) override {
    changes_.Stored(linear, bytes);
  }
  void Beeped() override { front_end_.Beeped(); }
  void Scrolling(int page, int top, int left, int bottom, int right, int lines) override;

  pc::sim::Machine machine_;
  FrontEnd& front_end_;
  ScreenView screen_{machine_};
  ScreenChanges changes_;
  MidiAssembler assembler_;
  std::vector<MidiAssembler::Message> messages_;
  std::string failure_;
};

}  // namespace frontend

// What a front end is to a run of the program on the simulated PC (glyf's
// terminal, glyf --send, the page): what it gives the machine (the screen
// and keys it starts with, keys when the program waits, a clock, where MIDI
// messages go and the SysEx ID they are for, a list of names to type) and
// what it is told (cells the program changed, scrolls,
// beeps, messages handed on). The run alone touches the machine; a front
// end sees its screen through a ScreenView.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frontend/message_sink.h"
#include "frontend/name_list_progress.h"
#include "frontend/screen_view.h"
#include "pc/key_codes.h"
#include "pc/sim/tick_clock.h"

namespace frontend {

// The screen and keyboard before the program starts.
struct PowerOn {
  std::optional<std::uint16_t> every_cell;  // what the screen shows, as one cell for all
  std::optional<pc::CursorState> cursor;    // where the cursor stands (row and column)
  std::vector<pc::KeyCode> typed_ahead;     // keys already waiting
};

// A front end ends a run from outside the program (a signal, the terminal
// gone) by throwing this from any of its calls.
struct EndRun {
  int signal_number;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // ---- what it gives ----
  virtual PowerOn Start() { return {}; }
  virtual pc::sim::TickClock Clock() { return pc::sim::HostTickClock(); }
  // The program waits for a key and none is queued: add at least one to
  // keys, or throw (EndRun, or a std::exception for a fault of the run).
  virtual void WaitForKeys(const ScreenView& screen, std::vector<pc::KeyCode>& keys) = 0;
  virtual MessageSink& Midi() = 0;
  // The SysEx ID put in the device byte of each name message on its way
  // to Midi() (frontend/device_id), asked at each message.
  virtual std::uint8_t DeviceId() { return 0; }
  // A list of names to type into the field as it opens, asked at each key
  // wait and told of each message Midi() took; none: the field opens blank.
  virtual NameListProgress* NamesToType() { return nullptr; }

  // ---- what it is told ----
  // Columns first..last (0-based) of a row (0-based) may have changed.
  virtual void ScreenChanged(int /*row*/, int /*first_column*/, int /*last_column*/) {}
  // Before rows top..bottom (0-based) of the whole width scroll up by lines.
  virtual void Scrolling(const ScreenView& /*screen*/, int /*top*/, int /*bottom*/, int /*lines*/) {
  }
  virtual void Beeped() {}
  // A message handed to Midi() has been noted in its log (or failed): a
  // status line has news.
  virtual void MessageHanded() {}
};

}  // namespace frontend

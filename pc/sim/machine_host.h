// What runs the machine is to it, in one interface: it gives keys when the
// program waits for one and takes the bytes of the card's MIDI OUT, and it is
// told of stores that may change the screen, and of the BIOS's beeps and
// scrolls. A front end's run (frontend/) is one;
// a test's stand-in is another. The machine knows no more of its host.
#pragma once

#include <cstdint>

namespace pc::sim {

class Machine;

class MachineHost {
 public:
  virtual ~MachineHost() = default;

  // The program waits for a key and the queue is empty: push keys
  // (Machine::PushKey), or throw to end the run. None pushed faults the run.
  virtual void KeysWanted(Machine& machine) = 0;
  // A byte of the card's MIDI OUT; false when it could not be delivered,
  // and the card then stops taking bytes for good, as one whose MIDI OUT
  // hangs does.
  virtual bool MidiOut(std::uint8_t byte) = 0;
  // Memory from linear on, bytes long, may have changed: the program's word
  // stores anywhere, and the cells a BIOS service wrote. With them a host
  // can repaint only the cells that changed.
  virtual void Stored(std::uint32_t /*linear*/, std::uint32_t /*bytes*/) {}
  // A teletype output rang the bell.
  virtual void Beeped() {}
  // Before a BIOS scroll moves cells up (0-based rows and columns, clipped
  // to the screen); not called when a scroll only blanks.
  virtual void Scrolling(int /*page*/, int /*top*/, int /*left*/, int /*bottom*/, int /*right*/,
                         int /*lines*/) {}
};

}  // namespace pc::sim

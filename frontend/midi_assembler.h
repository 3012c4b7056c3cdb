// A MIDI byte stream, as the card's MIDI OUT sends it one byte at a time,
// cut into whole messages for APIs that take a message per call.
#pragma once

#include <cstdint>
#include <vector>

namespace frontend {

class MidiAssembler {
 public:
  using Message = std::vector<std::uint8_t>;

  // System exclusive longer than this is cut into pieces of this size, so a
  // stream without F7h cannot grow without bound. A name message is 681.
  static constexpr std::size_t kMaxSysExBytes = 65536;

  MidiAssembler() = default;
  // Cuts at max_sysex_bytes (at least 2) instead: the fuzz target's cuts,
  // met in inputs a thousandth the size.
  explicit MidiAssembler(std::size_t max_sysex_bytes) : max_sysex_bytes_(max_sysex_bytes) {}

  // Takes one byte; whole messages it completes are appended to out.
  //  - F8h-FFh (real time) go out alone at once, even inside system exclusive.
  //  - F0h starts system exclusive, F7h closes it. Any other status byte
  //    inside it ends it as on the wire: the message goes out closed by F7h.
  //  - 80h-EFh set running status; every message goes out with its status.
  //  - F1h-F6h cancel running status; F4h, F5h and a stray F7h are dropped,
  //    as are data bytes with no status to belong to.
  void Put(std::uint8_t byte, std::vector<Message>& out);

  bool in_sysex() const { return sysex_; }

 private:
  void CloseSysEx(std::vector<Message>& out);

  std::size_t max_sysex_bytes_ = kMaxSysExBytes;
  Message pending_;
  bool sysex_ = false;
  std::uint8_t running_status_ = 0;
  std::size_t data_needed_ = 0;
};

}  // namespace frontend

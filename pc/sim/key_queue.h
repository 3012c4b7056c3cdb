// The keyboard as DOS function 07h reads it: a queue of bytes, a character's
// code, or 0 and then the scan code of an extended key (pc/key_codes.h). The
// host fills it from the terminal, a test from a script; a queue that is
// still empty when read ends the run instead of blocking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "pc/key_codes.h"

namespace pc::sim {

struct Instruments;

class KeyQueue {
 public:
  explicit KeyQueue(const Instruments& instruments) : instruments_(instruments) {}

  void PushBytes(const std::vector<std::uint8_t>& bytes);
  void PushKey(KeyCode key);
  std::uint8_t Read();  // 07h; a MachineFault when no key comes
  void Flush();         // 0Ch: type-ahead discarded
  std::size_t size() const { return bytes_.size(); }

  // Asked for more keys when a read finds the queue empty.
  std::function<void()> when_empty;

 private:
  const Instruments& instruments_;
  std::deque<std::uint8_t> bytes_;
};

}  // namespace pc::sim

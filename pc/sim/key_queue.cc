/*
 * Keeps pending keystrokes as single bytes in arrival order, so an extended key takes two Read
 * calls to fetch: first 0, then its scan code.
 */
#include "pc/sim/key_queue.h"

#include "pc/sim/instruments.h"
#include "pc/sim/machine_fault.h"

namespace pc::sim {

void KeyQueue::PushBytes(const std::vector<std::uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void KeyQueue::PushKey(KeyCode key) {
  if (IsExtendedKey(key)) {
    bytes_.push_back(0);
    bytes_.push_back(ScanCodeOf(key));
  } else {
    bytes_.push_back(static_cast<std::uint8_t>(key));
  }
}

std::uint8_t KeyQueue::Read() {
  // The hook may push keys, so emptiness is tested again before giving up.
  if (bytes_.empty() && when_empty) when_empty();
  if (bytes_.empty()) throw MachineFault("the key script ran dry: the program waits for a key");
  std::uint8_t key = bytes_.front();
  bytes_.pop_front();
  return key;
}

void KeyQueue::Flush() {
  bytes_.clear();
  if (instruments_.on_input_flush) instruments_.on_input_flush();
}

}  // namespace pc::sim

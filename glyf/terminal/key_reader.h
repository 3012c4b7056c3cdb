// Keys read from the terminal as they come: bytes gathered until they form
// whole keys, a lone ESC settled by the Escape wait, and other descriptors
// (a signal's self-pipe, news from the MIDI output) that interrupt the wait.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "glyf/terminal/key_decoder.h"

namespace glyf {

// A lone ESC is the Escape key once no byte has followed it this long: long
// enough for the rest of a key's sequence to cross a slow ssh link.
inline constexpr std::chrono::milliseconds kEscapeWait{100};
// The longest ESCDELAY taken; anything longer is no escape delay but a typo.
inline constexpr std::chrono::milliseconds kLongestEscapeWait{10000};

// The Escape wait the user asked for in ESCDELAY (milliseconds, as curses
// programs read it); kEscapeWait when it is unset, empty, not a whole number
// or longer than kLongestEscapeWait.
std::chrono::milliseconds EscapeWaitFrom(const char* escdelay);

class KeyReader {
 public:
  enum class Status { kEvents, kWoken, kTimedOut, kClosed };

  KeyReader(int fd, int wake_fd, DecoderOptions options,
            std::chrono::milliseconds escape_wait = kEscapeWait)
      : fd_(fd), wake_fd_(wake_fd), options_(options), escape_wait_(escape_wait) {}

  // A second descriptor that wakes the wait as the first one does.
  void AlsoWakeOn(int fd) { other_wake_fd_ = fd; }

  // Blocks until at least one event is decoded, a wake descriptor is
  // readable, the time runs out (negative: never) or the input ends.
  Status Read(std::vector<InputEvent>& events, std::chrono::milliseconds timeout);

  DecoderOptions& options() { return options_; }

 private:
  int fd_;
  int wake_fd_;
  int other_wake_fd_ = -1;
  DecoderOptions options_;
  std::chrono::milliseconds escape_wait_;
  std::string pending_;
};

}  // namespace glyf

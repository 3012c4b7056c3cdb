// Whether a message handed to a destination reaches anyone: what every MIDI
// output says of itself and what the delivery log counts by.
#pragma once

namespace frontend {

enum class Reach {
  kConnected,     // a port with at least one connection
  kNotConnected,  // a port with none: the message goes to no one
  kUnknown,       // a port whose MIDI system does not say
  kKept,          // a file, which keeps every message
  kGone,          // the port or its server has gone: the next send fails
};

}  // namespace frontend

// The output to JACK on the run's one client, the one discovery opened: our
// port "Glyphcaster", connected to the chosen port, or left for others to
// connect when none is chosen. A server that dies or stalls fails the send
// at once or within the client's bound, in words that name the server.
#pragma once

#include <memory>
#include <string>

#include "glyf/midi/jack/jack_client.h"
#include "glyf/midi/message_output.h"
#include "glyf/midi/ports.h"

namespace glyf {

// Why the server failed us, for the user: "the JACK server "NAME" went away".
std::string JackServerFailure(std::error_code error);

// A kPort choice of JACK connects to its port; kVirtual leaves ours alone.
OpenedOutput OpenJackOutput(std::unique_ptr<jack::JackClient> client, const PortChoice& choice);

}  // namespace glyf

// Whether a JACK server may run, told from the files a running one leaves,
// without opening a client: libjack's own try costs a start-up some 4 ms
// (threads, its metadata database, sleeps between tries) when none runs.
// Every kind of server glyf's libjack may talk to is looked for: JACK2's
// socket, JACK1's folder, PipeWire's socket (its libjack stands in for
// JACK's). One that is there but dead costs the try it always cost.
#pragma once

#include <string>

namespace glyf::jack {

// The server libjack talks to: $JACK_DEFAULT_SERVER, else "default".
std::string ServerName();

// What left the files: a JACK server (JACK2 or JACK1), or only PipeWire,
// whose JACK clients need PipeWire's own libjack.
enum class ServerKind { kNone, kJack, kPipeWire };

// `server` as libjack names it ("default" unless $JACK_DEFAULT_SERVER);
// `uid` is the user's. A JACK server's files win over PipeWire's socket,
// since JACK2's libjack, the one linked, reaches that server.
ServerKind FoundServer(const std::string& server, unsigned uid);

// False only when no such file is there.
inline bool ServerMayRun(const std::string& server, unsigned uid) {
  return FoundServer(server, uid) != ServerKind::kNone;
}

}  // namespace glyf::jack

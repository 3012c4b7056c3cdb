#include "glyf/midi/jack/server_presence.h"

#include <unistd.h>

#include <cstdlib>

namespace glyf::jack {
namespace {

bool Exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

// Where PipeWire puts its socket: $PIPEWIRE_RUNTIME_DIR, else
// $XDG_RUNTIME_DIR; a remote named in $PIPEWIRE_REMOTE may be anywhere.
bool PipeWireMayRun() {
  if (const char* remote = std::getenv("PIPEWIRE_REMOTE"); remote && *remote) return true;
  for (const char* variable : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR"})
    if (const char* dir = std::getenv(variable); dir && *dir)
      return Exists(std::string(dir) + "/pipewire-0");
  return false;
}

}  // namespace

std::string ServerName() {
  const char* name = std::getenv("JACK_DEFAULT_SERVER");
  return name != nullptr && *name != '\0' ? name : "default";
}

ServerKind FoundServer(const std::string& server, unsigned uid) {
  const std::string shm = "/dev/shm/";
  const std::string user = std::to_string(uid);
  // JACK2: the server's request socket, with the user's id unless the server
  // was started for every user (JACK_PROMISCUOUS_SERVER).
  if (Exists(shm + "jack_" + server + "_" + user + "_0")) return ServerKind::kJack;
  if (std::getenv("JACK_PROMISCUOUS_SERVER") != nullptr) return ServerKind::kJack;
  // JACK1: a folder per user and server.
  if (Exists(shm + "jack-" + user + "/" + server)) return ServerKind::kJack;
  return PipeWireMayRun() ? ServerKind::kPipeWire : ServerKind::kNone;
}

}  // namespace glyf::jack

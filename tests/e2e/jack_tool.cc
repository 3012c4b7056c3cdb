// jack_lsp and jack_connect for the end-to-end tests, under a client name of
// their own. libjack names the socket a client listens on while it opens
// after the client alone (/dev/shm/jack_NAME_UID_0), not after its server:
// two clients of one name opening at once on two servers take each other's
// socket and one of them fails. jack_lsp is always "lsp", and the tests of
// other build trees and the unit tests poll with it; this tool is
// "glyftool-PID".
//
// Usage: glyf_jack_tool SERVER ports             the ports, one a line
//        glyf_jack_tool SERVER connect FROM TO   connect two ports
// Exit status 0 on success, 1 when the server did not take the request (the
// reason on standard error), 2 for a wrong usage. It never starts a server.
#include <jack/jack.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  bool ports = argc == 3 && std::strcmp(argv[2], "ports") == 0;
  bool connect = argc == 5 && std::strcmp(argv[2], "connect") == 0;
  if (!ports && !connect) {
    std::fprintf(stderr, "usage: %s SERVER ports | SERVER connect FROM TO\n", argv[0]);
    return 2;
  }
  std::string name = "glyftool-" + std::to_string(::getpid());
  jack_status_t status{};
  jack_client_t* client = jack_client_open(
      name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackServerName), &status,
      argv[1]);
  if (!client) {
    std::fprintf(stderr, "glyf_jack_tool: no client on server %s (status 0x%x)\n", argv[1],
                 static_cast<unsigned>(status));
    return 1;
  }
  int result = 0;
  if (ports) {
    const char** names = jack_get_ports(client, nullptr, nullptr, 0);
    for (const char** p = names; p && *p; ++p) std::printf("%s\n", *p);
    jack_free(names);
  } else {
    int r = jack_connect(client, argv[3], argv[4]);
    if (r != 0 && r != EEXIST) {
      std::fprintf(stderr, "glyf_jack_tool: cannot connect %s to %s (%d)\n", argv[3], argv[4], r);
      result = 1;
    }
  }
  if (std::fflush(stdout) != 0) result = 1;
  jack_client_close(client);
  return result;
}

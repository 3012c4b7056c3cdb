#include "glyf/midi/jack/pipewire_libjack.h"

#include <dlfcn.h>

namespace glyf::jack {
namespace {

// PipeWire installs its libjack apart, in pipewire-0.3/jack/ of its library
// folder, so that the system's libjack stays JACK's. $LIB is the dynamic
// loader's own name for that folder (lib/x86_64-linux-gnu on Debian, lib64
// on Fedora), as pw-jack uses it; the build's multiarch triplet and the
// plain folders are there for loaders and layouts $LIB does not match.
constexpr const char* kPlaces[] = {
    "/usr/$LIB/pipewire-0.3/jack/libjack.so.0",
#ifdef GLYF_LIBRARY_ARCHITECTURE
    "/usr/lib/" GLYF_LIBRARY_ARCHITECTURE "/pipewire-0.3/jack/libjack.so.0",
    "/usr/local/lib/" GLYF_LIBRARY_ARCHITECTURE "/pipewire-0.3/jack/libjack.so.0",
#endif
    "/usr/lib64/pipewire-0.3/jack/libjack.so.0",
    "/usr/lib/pipewire-0.3/jack/libjack.so.0",
    "/usr/local/lib64/pipewire-0.3/jack/libjack.so.0",
    "/usr/local/lib/pipewire-0.3/jack/libjack.so.0",
};

}  // namespace

std::string LoadPipeWireLibjack() {
  for (const char* place : kPlaces) {
    // Global, so that what the module asks of libjack.so.0 binds here; kept
    // for the run, as the module that uses it is.
    if (::dlopen(place, RTLD_LAZY | RTLD_GLOBAL) != nullptr) return place;
  }
  return {};
}

}  // namespace glyf::jack

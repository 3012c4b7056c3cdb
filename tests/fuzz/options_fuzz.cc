// libFuzzer target for glyf's command line and GLYF_PORT.
//  - Any words: parsing never crashes and gives the same result twice (getopt
//    starts afresh each time); the card's address moves only with --mpu,
//    the SysEx ID only with --device-id and within 0-127; GLYF_PORT is
//    taken unless --port was given.
//  - --mpu with an address written in each of the forms it takes: exactly
//    that address.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "glyf/options.h"
#include "screen/console.h"

// Only --help's text of the run-time errors needs it, and that text is no
// input: the console's own would bring the whole simulated PC.
base::TextView screen::RunTimeErrorMessage(screen::RunTimeError) {
  return "";
}

namespace {

bool Same(const glyf::ParsedOptions& a, const glyf::ParsedOptions& b) {
  const glyf::Options& x = a.options;
  const glyf::Options& y = b.options;
  return a.error == b.error && x.drive == y.drive && x.drive_named == y.drive_named &&
         x.mpu_base == y.mpu_base && x.mpu_pinned == y.mpu_pinned && x.port == y.port &&
         x.syx == y.syx && x.trace == y.trace && x.mono == y.mono && x.quiet == y.quiet &&
         x.list == y.list && x.help == y.help && x.version == y.version && x.send == y.send &&
         x.sending == y.sending && x.hex_only == y.hex_only && x.names_file == y.names_file &&
         x.device_id == y.device_id && x.device_id_given == y.device_id_given;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::filesystem::path drive = "/nonexistent/glyphcaster";
  if (in.ConsumeBool()) {
    std::vector<std::string> words;
    while (in.remaining_bytes() > 0 && words.size() < 16) {
      std::string word = in.ConsumeRandomLengthString(24);
      words.push_back(word.c_str());  // argv's words end at a NUL
    }
    glyf::ParsedOptions first = glyf::ParseOptions(words, drive);
    glyf::ParsedOptions again = glyf::ParseOptions(words, drive);
    if (!Same(first, again)) std::abort();
    if (!first.options.mpu_pinned && first.options.mpu_base != 0x330) std::abort();
    if (first.options.mpu_base > 0xFFFE) std::abort();
    if (first.options.device_id > 127) std::abort();
    if (!first.options.device_id_given && first.options.device_id != 0) std::abort();
    // GLYF_PORT, here the first word: --port wins, an empty one is none.
    const char* glyf_port = words.empty() ? nullptr : words[0].c_str();
    glyf::Options options = first.options;
    glyf::TakePortFromEnvironment(options, glyf_port);
    if (first.options.port ? options.port != first.options.port || options.port_from_environment
                           : glyf_port && *glyf_port && options.port != glyf_port)
      std::abort();
    return 0;
  }
  unsigned address = in.ConsumeIntegralInRange<unsigned>(0, 0xFFFE);
  const char* forms[] = {"%x", "%X", "%04x", "0x%x", "0X%X", "%xh", "%XH", "0x%xh"};
  char text[16];
  std::snprintf(text, sizeof text, forms[in.ConsumeIntegralInRange<int>(0, 7)], address);
  std::vector<std::string> words;
  if (in.ConsumeBool()) {
    words = {std::string("--mpu=") + text};
  } else {
    words = {"--mpu", text};
  }
  glyf::ParsedOptions parsed = glyf::ParseOptions(words, drive);
  if (!parsed.error.empty() || !parsed.options.mpu_pinned || parsed.options.mpu_base != address)
    std::abort();
  return 0;
}

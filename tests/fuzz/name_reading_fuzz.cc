// libFuzzer target for the reading of a name back from a message.
//  - Any bytes: a name read back from them is a name the field takes, and
//    encoding it again gives exactly those bytes.
//  - Names of any name characters: encoded, they read back as themselves
//    ({, | and } coming back as space, ! and ", as the K2000 codes them).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/name_message.h"
#include "frontend/name_reading.h"
#include "tests/fuzz/name_message_bytes.h"

namespace {

using fuzz::Bytes;

char ReadBack(char c) {
  return c == '{' ? ' ' : c == '|' ? '!' : c == '}' ? '"' : c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    Bytes message = in.ConsumeRemainingBytes<std::uint8_t>();
    std::optional<std::string> name = frontend::NameInMessage(message);
    if (!name) return 0;
    if (name->size() > app::kMaxNameLength) std::abort();
    for (char c : *name)
      if (!app::IsNameCharacter(c)) std::abort();
    if (fuzz::NameMessage(*name) != message) std::abort();
    return 0;
  }
  std::string name;
  std::string want;
  std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, app::kMaxNameLength);
  for (std::size_t i = 0; i < length; ++i) {
    char c = in.ConsumeIntegralInRange<char>(' ', '}');
    name += c;
    want += ReadBack(c);
  }
  Bytes message = fuzz::NameMessage(name);
  // A byte after the end makes it no name message.
  if (frontend::NameInMessage(message) != want) std::abort();
  message.push_back(in.ConsumeIntegral<std::uint8_t>());
  if (frontend::NameInMessage(message)) std::abort();
  return 0;
}

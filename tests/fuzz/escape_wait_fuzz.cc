// libFuzzer target for ESCDELAY as glyf reads it: any value gives a wait
// from none to the longest glyf takes, and a whole number of milliseconds
// within it is taken as it is.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "glyf/terminal/key_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An environment variable ends at its first NUL.
  std::string value(reinterpret_cast<const char*>(data), size);
  value = value.c_str();
  std::chrono::milliseconds wait = glyf::EscapeWaitFrom(value.c_str());
  if (wait.count() < 0 || wait > glyf::kLongestEscapeWait) std::abort();
  bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
  std::string number =
      digits ? value.substr(std::min(value.find_first_not_of('0'), value.size())) : std::string();
  bool within = digits && number.size() <= 5 &&
                (number.empty() ? 0 : std::stoll(number)) <= glyf::kLongestEscapeWait.count();
  if (within && wait.count() != (number.empty() ? 0 : std::stoll(number))) std::abort();
  if (!within && wait != glyf::kEscapeWait) std::abort();
  return 0;
}

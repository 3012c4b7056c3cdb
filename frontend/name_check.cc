#include "frontend/name_check.h"

#include <cstddef>
#include <cstdint>

#include "app/name_message.h"
#include "base/text.h"
#include "frontend/utf8.h"

namespace frontend {

std::optional<std::string> NameRefusal(std::string_view name) {
  if (name.size() <= app::kMaxNameLength &&
      app::IsNameTheFieldTakes(
          base::TextView(name.data(), static_cast<std::uint16_t>(name.size()))))
    return std::nullopt;
  // Bytes, as the field counts them: a name outside ASCII is refused for
  // its characters anyway once it fits.
  if (name.size() > app::kMaxNameLength)
    return "it has " + std::to_string(name.size()) + " characters, a name at most " +
           std::to_string(app::kMaxNameLength);
  // The first character refused, with the rest of its UTF-8 sequence.
  std::size_t at = 0;
  while (app::IsNameCharacter(name[at])) ++at;
  std::size_t end = at + 1;
  while (end < name.size() && IsUtf8Continuation(static_cast<std::uint8_t>(name[end]))) ++end;
  return "a name takes only the ASCII characters from space to }, not " +
         std::string(name.substr(at, end - at));
}

}  // namespace frontend

// Whether the name field takes a name given from outside the program (glyf
// --send's words, a line of a list of names, a name the page is given), by
// the program's own rule (app::IsNameTheFieldTakes), and why not in the
// user's words: the one check behind every refusal, so each says the same.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace frontend {

// Nothing when the field takes the name; else why it would not: "it has 17
// characters, a name at most 16", or "a name takes only the ASCII
// characters from space to }, not ~" with the first character refused (its
// whole UTF-8 sequence) as it is in the name: text from outside, which a
// terminal front end makes safe to show.
std::optional<std::string> NameRefusal(std::string_view name);

}  // namespace frontend

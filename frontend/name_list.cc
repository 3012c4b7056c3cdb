/*
 * Turns the bytes of a list into its names or into the reasons it is refused, and puts those
 * reasons into words. The size is checked first, then a leading byte order mark is cut, then the
 * whole text is checked before it is split, so the name check on each line sees only well-formed
 * UTF-8.
 */
#include "frontend/name_list.h"

#include <cstdint>

#include "frontend/name_check.h"
#include "frontend/utf8.h"

namespace frontend {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line (1-based) of the first byte that is not text, or 0; nul tells
// whether it is NUL.
int FirstLineNotText(std::string_view bytes, bool& nul) {
  int line = 1;
  for (std::size_t at = 0; at < bytes.size();) {
    if (bytes[at] == '\0') {
      nul = true;
      return line;
    }
    Utf8Sequence s = Utf8At(bytes, at);
    if (!s.well_formed()) return line;
    // Counted only once the byte itself has passed, so a bad byte is reported on its own line: in
    // "A\n\xFF" the count is 2 when \xFF is reached.
    if (bytes[at] == '\n') ++line;
    at += s.length;
  }
  return 0;
}

std::string_view WithoutTrailingBlanks(std::string_view line) {
  // The split is at LF alone, so the CR of a CR LF end is dropped here, along with blanks before
  // it: "Pad \t\r" becomes "Pad".
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  return line;
}

}  // namespace

NameList ReadNameList(std::string_view bytes) {
  NameList list;
  if (bytes.size() > kMostListBytes) {
    list.verdict = ListVerdict::kTooLarge;
    return list;
  }
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (int line = FirstLineNotText(bytes, list.nul); line != 0) {
    list.verdict = ListVerdict::kNotText;
    list.first_bad_line = line;
    return list;
  }
  int number = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = WithoutTrailingBlanks(bytes.substr(at, end - at));
    // For a last line without LF this is one past the size, which ends the loop too. After a final
    // LF it equals the size, so no extra blank line is counted.
    at = end + 1;
    ++number;
    if (line.empty()) continue;  // blanks only
    if (std::optional<std::string> why = NameRefusal(line))
      list.refused.push_back({number, std::string(line), *why});
    else
      list.names.emplace_back(line);
  }
  if (!list.refused.empty()) {
    // Refused whole: no name of it is to be sent.
    list.verdict = ListVerdict::kRefusedLines;
    list.names.clear();
  } else {
    list.verdict = list.names.empty() ? ListVerdict::kNoNames : ListVerdict::kNames;
  }
  return list;
}

std::vector<std::string> ListRefusal(const NameList& list) {
  switch (list.verdict) {
    case ListVerdict::kNames:
      return {};
    case ListVerdict::kNoNames:
      return {"it has no names, only blank lines"};
    case ListVerdict::kTooLarge:
      return {"it is larger than " + std::to_string(kMostListBytes) +
              " bytes, far more than a list of names"};
    case ListVerdict::kNotText:
      return {"it is not text: line " + std::to_string(list.first_bad_line) +
              (list.nul ? " has a NUL byte" : " has a byte that is not UTF-8")};
    case ListVerdict::kRefusedLines: {
      std::size_t n = list.refused.size();
      std::vector<std::string> lines = {
          n == 1 ? std::string("1 of its lines is a name the field refuses")
                 : std::to_string(n) + " of its lines are names the field refuses"};
      for (const RefusedLine& r : list.refused)
        lines.push_back("line " + std::to_string(r.line) + ", \"" + r.text + "\": " + r.why);
      return lines;
    }
  }
  // Reached only by a value outside the enumerators, as every case above returns.
  return {};
}

}  // namespace frontend

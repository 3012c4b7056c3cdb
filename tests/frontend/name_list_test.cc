// Reading a list of names from a file's bytes: line ends, blank lines and
// the blanks at a line's end as an editor leaves them, the line numbers an
// editor shows, and the lists refused whole (a name the field refuses,
// bytes that are not text, no names, too large), with the words that say
// why.
#include "frontend/name_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frontend {
namespace {

using Names = std::vector<std::string>;

// Only the end of a line is trimmed: " \t" becomes empty and is skipped, while "  Pad" keeps its
// leading spaces as part of the name. Order and duplicates are kept, since the list is typed name
// by name.
TEST(NameList, NamesAreTheLinesThatAreNotBlank) {
  const struct {
    const char* what;
    std::string bytes;
    Names names;
  } kCases[] = {
      {"one a line", "Warm Pad\nBass\n", {"Warm Pad", "Bass"}},
      {"no line end at the end", "Warm Pad\nBass", {"Warm Pad", "Bass"}},
      {"CR LF", "Warm Pad\r\nBass\r\n", {"Warm Pad", "Bass"}},
      {"blank lines anywhere", "\n\nWarm Pad\n\n \t\nBass\n\n\n", {"Warm Pad", "Bass"}},
      {"blanks at the end of a line dropped", "Warm Pad  \t\r\nBass \n", {"Warm Pad", "Bass"}},
      {"spaces at the start kept", "  Pad\n", {"  Pad"}},
      {"a byte order mark", "\xEF\xBB\xBFStrings\n", {"Strings"}},
      {"the widest names", "0123456789ABCDEF\n !\"{|}\n", {"0123456789ABCDEF", " !\"{|}"}},
      {"a name of spaces inside", "A  B\n", {"A  B"}},
      {"the same name twice", "Pad\nPad\n", {"Pad", "Pad"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    NameList list = ReadNameList(c.bytes);
    EXPECT_EQ(list.verdict, ListVerdict::kNames);
    EXPECT_EQ(list.names, c.names);
    // For a list that was taken, ListRefusal gives no lines at all, so an empty result means there
    // is nothing to tell the user.
    EXPECT_TRUE(ListRefusal(list).empty());
  }
}

TEST(NameList, RefusedLinesAreListedWithTheirNumbers) {
  NameList list =
      ReadNameList("Warm Pad\n\nWarm Pad Strings Lush\r\nBass~1\n   \ncaf\xc3\xa9\nOK\n\t Tab\n");
  EXPECT_EQ(list.verdict, ListVerdict::kRefusedLines);
  EXPECT_TRUE(list.names.empty()) << "a list with a refused line gives no names";
  EXPECT_EQ(ListRefusal(list),
            (Names{"4 of its lines are names the field refuses",
                   "line 3, \"Warm Pad Strings Lush\": it has 21 characters, a name at most 16",
                   "line 4, \"Bass~1\": a name takes only the ASCII characters from space to }, "
                   "not ~",
                   "line 6, \"caf\xc3\xa9\": a name takes only the ASCII characters from space "
                   "to }, not \xc3\xa9",
                   "line 8, \"\t Tab\": a name takes only the ASCII characters from space to }, "
                   "not \t"}));
  // Element 0 is the heading, which agrees in number with its count; the refused lines follow it,
  // one element each.
  EXPECT_EQ(ListRefusal(ReadNameList("Pad\nBass~\n"))[0],
            "1 of its lines is a name the field refuses");
}

// Size wins over content: one byte over the bound is too large even though it is all blank lines.
// A file of exactly kMostListBytes, the newlines plus the four bytes of "Pad\n", is still read.
TEST(NameList, AListThatIsNotANameListIsRefusedWhole) {
  const struct {
    const char* what;
    std::string bytes;
    ListVerdict verdict;
    std::string refusal;
  } kCases[] = {
      {"empty", "", ListVerdict::kNoNames, "it has no names, only blank lines"},
      {"blank lines only", "\n \r\n\t\n", ListVerdict::kNoNames,
       "it has no names, only blank lines"},
      {"a NUL byte", std::string("Pad\nBass\n\x00\x01\x02", 12), ListVerdict::kNotText,
       "it is not text: line 3 has a NUL byte"},
      {"UTF-16",
       std::string("\xFF\xFEP\x00"
                   "a\x00",
                   6),
       ListVerdict::kNotText, "it is not text: line 1 has a byte that is not UTF-8"},
      {"Latin-1", "Pad\n\nCaf\xE9\n", ListVerdict::kNotText,
       "it is not text: line 3 has a byte that is not UTF-8"},
      {"UTF-8 cut short", "Pad\n\xE2\x82", ListVerdict::kNotText,
       "it is not text: line 2 has a byte that is not UTF-8"},
      {"too large", std::string(kMostListBytes + 1, '\n'), ListVerdict::kTooLarge,
       "it is larger than 1048576 bytes, far more than a list of names"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    NameList list = ReadNameList(c.bytes);
    EXPECT_EQ(list.verdict, c.verdict);
    EXPECT_TRUE(list.names.empty());
    // These refusals are a single line about the file as a whole, with no heading and no list of
    // lines as refused names have.
    EXPECT_EQ(ListRefusal(list), Names{c.refusal});
  }
  // Just within the bound is read as any list.
  EXPECT_EQ(ReadNameList(std::string(kMostListBytes - 4, '\n') + "Pad\n").names, Names{"Pad"});
}

}  // namespace
}  // namespace frontend

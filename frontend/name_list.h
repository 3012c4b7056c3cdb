// A list of names, one a line, as an owner writes it after building a bank:
// read from the bytes of a text file (glyf's --names, the page's file or
// pasted text) and checked line by line as glyf --send checks a name, so
// that a list with a name the field would refuse is refused whole, before
// anything is shown or sent.
//
// How a list is read:
//  - Lines end with LF or CR LF; the last line may end without one.
//  - Spaces and tabs at the end of a line are dropped (the field drops
//    trailing spaces of what it sends anyway); those at its start stay, as
//    a name may start with a space.
//  - A line left empty is no name and is skipped; line numbers still count
//    it, so they are an editor's.
//  - A UTF-8 byte order mark at the very start is dropped.
//  - Bytes that are not text refuse the whole list: a NUL byte, or a byte
//    that is not part of well-formed UTF-8 (a list in another encoding).
//  - A list with no names, or of more than kMostListBytes, is refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// Far beyond a list of every object a K2000 holds (its IDs run to 999, of
// at most 16 characters each): more is no list of names.
inline constexpr std::size_t kMostListBytes = 1 << 20;

enum class ListVerdict {
  kNames,         // every line is a name or blank, and there is a name
  kRefusedLines,  // at least one line is a name the field refuses
  kNoNames,       // every line is blank
  kNotText,       // a NUL byte, or a byte outside well-formed UTF-8
  kTooLarge,      // more than kMostListBytes
};

struct RefusedLine {
  int line = 0;      // 1-based, blank lines counted
  std::string text;  // the line as read (its end's blanks dropped)
  std::string why;   // frontend::NameRefusal's words
};

struct NameList {
  ListVerdict verdict = ListVerdict::kNoNames;
  std::vector<std::string> names;    // kNames: in the list's order
  std::vector<RefusedLine> refused;  // kRefusedLines: each in the list's order
  int first_bad_line = 0;            // kNotText: the line of the first byte that is not text
  bool nul = false;                  // kNotText: that byte is NUL
};

NameList ReadNameList(std::string_view bytes);

// Why the list is refused, in the user's words, as the front ends say it
// after the list's name: first what is wrong with it ("2 of its lines are
// names the field refuses"), then, for refused lines, a line for each
// (`line 3, "Warm Pad Strings Lush": it has 21 characters, a name at most
// 16`). Empty for a list that is taken. The lines' texts come as they are:
// a terminal front end makes them safe to show.
std::vector<std::string> ListRefusal(const NameList& list);

}  // namespace frontend

// How many columns of a terminal text takes, and how to cut it to fit: a
// character outside ASCII counted as up to two, as terminals show the East
// Asian wide ones. The text is well-formed UTF-8 (made safe to show).
#pragma once

#include <string>

namespace frontend {

// The terminal columns the text takes at most.
int ColumnsOf(const std::string& text);

// The longest start of the text within the columns, cut between characters.
std::string Head(const std::string& text, int columns);

// The longest end of the text within the columns.
std::string Tail(const std::string& text, int columns);

}  // namespace frontend

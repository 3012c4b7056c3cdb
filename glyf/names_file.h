// glyf --names FILE: the list of names read from a file or, for "-", from
// standard input to its end, and checked whole (frontend/name_list) before
// anything is shown or sent: a list with a line the field would refuse is
// refused with each such line and its number.
#pragma once

#include <string>
#include <vector>

#include "glyf/system/result.h"

namespace glyf {

// The names, or why the list cannot be used: the file cannot be read, it is
// not text, it has no names, or lines it has are refused (one line of the
// error each).
Result<std::vector<std::string>> ReadNamesFile(const std::string& file, int standard_input);

// How glyf's messages name the list: the file as given, or standard input.
std::string ListName(const std::string& file);

}  // namespace glyf

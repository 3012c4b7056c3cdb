// Text from outside glyf (port names, file names, library messages) made safe
// to print on a terminal: a control character there could move the cursor,
// retitle the window or make the terminal answer into the keyboard.
#pragma once

#include <string>
#include <string_view>

namespace glyf {

// Every C0 control, DEL, C1 control (U+0080-U+009F) and byte that is not
// part of well-formed UTF-8 is shown as \xHH, one per byte; the rest is kept.
// Applying it twice changes nothing more.
std::string SafeText(std::string_view text);

// The same, line by line: the line ends stay.
std::string SafeLines(std::string_view text);

}  // namespace glyf

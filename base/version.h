// The product's name and version, in one place: the program's titles, glyf's
// --version and the build (CMake reads the number from this file).
#pragma once

// A macro so that the program's freestanding titles can be joined to it at
// compile time ("Glyphcaster " GLYPHCASTER_VERSION).
#define GLYPHCASTER_VERSION "1.2"

namespace base {
inline constexpr char kProductName[] = "Glyphcaster";
inline constexpr char kVersion[] = GLYPHCASTER_VERSION;
}  // namespace base

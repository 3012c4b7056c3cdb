// The screen colours the program uses, with the one adjustment a Windows
// enhanced-mode host needs: black, not bright, text on cyan.
#pragma once

#include <cstdint>

namespace app {

inline constexpr std::int16_t kBlack = 0;
inline constexpr std::int16_t kBlue = 1;
inline constexpr std::int16_t kCyan = 3;
inline constexpr std::int16_t kWhite = 15;  // bright white

// Major 0 when no Windows enhanced-mode host runs.
void GetWindowsVersion(std::uint16_t& major, std::uint16_t& minor);
// Sets the console colours; may set foreground to 0.
void SetScreenColours(std::int16_t& foreground, std::int16_t& background);

}  // namespace app

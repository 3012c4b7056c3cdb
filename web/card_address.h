// Where the page's virtual MPU-401 answers: at the address GLYF.CFG holds,
// read as the program reads it, so that the card sits wherever the user put
// it on the welcome screen, like a jumperless card.
#pragma once

#include <cstdint>
#include <string_view>

namespace web {

inline constexpr std::uint16_t kFactoryCardAddress = 0x330;

// The address on the first line of GLYF.CFG's bytes; the factory address
// when the file holds none the program would use (then it asks for one).
std::uint16_t CardAddressFor(std::string_view config_bytes);

}  // namespace web

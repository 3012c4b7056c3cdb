// The welcome screen's address field, asked until it holds a usable address.
#pragma once

#include <cstdint>

#include "app/card_address.h"

namespace app {

// Starts from 330; a bell answers an unusable address, Escape ends the
// program. The usable base, with its digits left in address.
std::uint16_t AskAddress(AddressText& address);

}  // namespace app

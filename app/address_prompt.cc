/*
 * Keeps asking for the card's base address in the welcome screen's field until ReadAddress finds
 * the entry usable, or ends the program on Escape.
 */
#include "app/address_prompt.h"

#include "app/exit_status.h"
#include "app/prompts.h"
#include "app/welcome_screen.h"
#include "pc/pc.h"
#include "screen/console.h"
#include "screen/line_edit_field.h"

namespace app {
namespace {

constexpr base::TextView kDefaultAddress = "330";
constexpr base::TextView kAddressCharacters = "30";

}  // namespace

std::uint16_t AskAddress(AddressText& address) {
  // Set once, ahead of the loop, so a refused entry is not put back to 330 before the field opens
  // again.
  address = kDefaultAddress;
  for (;;) {
    std::int16_t exit_index = 0;
    screen::PromptField("", kAddressPromptRow, kAddressPromptColumn, exit_index, kAddressCharacters,
                        address.span(), kFieldColour, kLastActiveExitKey);
    if (exit_index == screen::kExitEscape) screen::ConsoleEnd(kExitNormal);
    BaseAddress base = ReadAddress(address);
    if (base.usable) return base.value;
    pc::BiosTeletype(pc::kBell, 0, 0);
  }
}

}  // namespace app

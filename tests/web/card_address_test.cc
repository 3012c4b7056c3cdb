// The page's card answers where the program looks: for each GLYF.CFG, the
// program on the simulated PC with the card at CardAddressFor(GLYF.CFG)
// reaches the name window when it takes the file's address, and meets the
// welcome screen (the card at the factory address) when it does not.
#include "web/card_address.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/glyf.h"
#include "pc/key_codes.h"
#include "support/sim_fixture.h"

namespace web {
namespace {

struct ConfigCase {
  const char* what;
  std::string bytes;
  bool usable;  // the program takes the address without asking
};

const ConfigCase kConfigs[] = {
    {"as the welcome screen writes it", "330\r\n", true},
    {"the other usual address", "300\r\n", true},
    {"no line end", "2A0", true},
    {"lower case", "2a0\n", true},
    {"a plus sign", "+320", true},
    {"a minus sign: two's complement", "-330", true},
    {"leading zeros", "00000000000000000310", true},
    {"junk after the digits", "340 the MIDI card", true},
    {"the lowest card port", "100", true},
    {"the highest usable", "FFFE", true},
    {"Ctrl+Z ends the line", "330\x1A", true},
    {"a system-board port", "FF", false},
    {"wraps the command port to 0", "FFFF", false},
    {"past 16 bits", "10330", false},
    {"a blank before the digits", " 330", false},
    {"no digits", "xyz", false},
    {"an empty first line", "\r\n330", false},
    {"the first 128 bytes read", std::string(125, '0') + "330", true},
    {"only 128 bytes read", std::string(126, '0') + "330", false},
};

class CardAddress : public glyf::testing::SimTest {};

TEST_F(CardAddress, WhereTheProgramLooks) {
  for (const ConfigCase& c : kConfigs) {
    SCOPED_TRACE(c.what);
    std::uint16_t address = CardAddressFor(c.bytes);
    if (!c.usable) {
      EXPECT_EQ(address, kFactoryCardAddress);
    }
    pc::sim::MachineOptions options;
    options.mpu_base = address;
    Reboot(options);
    std::ofstream(drive() / "GLYF.CFG", std::ios::binary) << c.bytes;
    std::ofstream(drive() / "GLYF.EXE");
    StopPortTrace();
    machine().PushKey(pc::kKeyEscape);
    EXPECT_EQ(RunProgram([] { app::GlyfMain(); }), 0) << "the card at " << std::hex << address;
    const bool asked =
        glyf::testing::ScreenText(machine()).find("Welcome to Glyphcaster") != std::string::npos;
    EXPECT_EQ(asked, !c.usable);
  }
}

}  // namespace
}  // namespace web

/*
 * Runs the Windows version query and the colour choice on a simulated machine whose multiplex
 * interrupt gives a scripted answer, and compares the results with tables. Each case reboots first
 * and then sets its answer, so that call counts and colours belong to that case alone.
 */
#include "app/colours.h"

#include <gtest/gtest.h>

#include "pc/dos_functions.h"
#include "screen/console.h"
#include "support/sim_fixture.h"

namespace glyf::testing {
namespace {

class ColoursTest : public SimTest {
 protected:
  ColoursTest() { screen::ConsoleStart(); }
};

// The low byte of the answer is the major version and the high byte the minor, so 0A03h gives 3
// and 10. A low byte of 01h or FFh gives 2.0, even with 05h above it; 00h and 80h give 0.0.
TEST_F(ColoursTest, MultiplexAnswers) {
  struct Case {
    const char* name;
    bool vector_set;
    std::uint16_t answer;
    std::uint16_t major, minor;
    int calls;
  } cases[] = {
      {"no handler", false, 0x0A03, 0, 0, 0}, {"AL 00h", true, 0x1600, 0, 0, 1},
      {"AL 80h", true, 0x1680, 0, 0, 1},      {"AL 01h", true, 0x0001, 2, 0, 1},
      {"AL FFh", true, 0x05FF, 2, 0, 1},      {"Windows 3.10", true, 0x0A03, 3, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reboot({});
    // With a null vector the interrupt must not be called at all, so the 3.10 waiting as its
    // answer stays unseen.
    if (!c.vector_set) machine().memory().SetVector(pc::kMultiplexInterrupt, {0, 0});
    machine().instruments().multiplex_answer = c.answer;
    // No case expects 99, so an output left unwritten fails even where 0 is due.
    std::uint16_t major = 99, minor = 99;
    app::GetWindowsVersion(major, minor);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(events().multiplex_calls(), c.calls);
  }
}

TEST_F(ColoursTest, UnderWindowsCyanTakesBlackText) {
  struct Case {
    std::uint16_t answer;
    std::int16_t foreground, background;
    std::int16_t expected_foreground;
    std::uint8_t attribute;
  } cases[] = {
      {0x1600, 15, 3, 15, 0x3F}, {0x0A03, 15, 3, 0, 0x30},  {0x0001, 14, 3, 0, 0x30},
      {0x0A03, 15, 1, 15, 0x1F}, {0x0A03, 15, 0, 15, 0x0F}, {0x1680, 15, 3, 15, 0x3F},
      {0x0003, 20, 3, 0, 0x30},  // the minor version never matters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << std::hex << c.answer << " " << c.foreground << " on " << c.background);
    Reboot({});
    // Puts the colours back to 7 on 0, so the attribute read below comes from this case's call.
    screen::ConsoleStart();
    machine().instruments().multiplex_answer = c.answer;
    std::int16_t fg = c.foreground, bg = c.background;
    app::SetScreenColours(fg, bg);
    EXPECT_EQ(fg, c.expected_foreground);
    EXPECT_EQ(bg, c.background);
    EXPECT_EQ(screen::ConsoleAttribute(), c.attribute);
  }
}

}  // namespace
}  // namespace glyf::testing

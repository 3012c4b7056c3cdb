// glyf's status line on row 26: shown only on a terminal of more than 25
// rows, painted again only when it changed or the terminal was cleared,
// warning in reverse video, and never moving the PC's cursor.
#include "glyf/terminal/status_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_terminal.h"
#include "pc/text_mode.h"

namespace glyf {
namespace {

// Six bytes that the log counts as another message, not as a name.
const std::vector<std::uint8_t> kOtherMessage{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

TEST(StatusRow, OnRow26OnlyAndOnlyWhenItChanged) {
  frontend::DeliveryLog log({"jack:receiver:in", false, "", ""}, frontend::Reach::kConnected);
  StatusRow row;
  std::string out;
  // At exactly the PC's size there is no row 26 to paint on.
  row.Paint(log, {}, {pc::kScreenRows, pc::kScreenColumns}, 0, out);
  EXPECT_EQ(out, "") << "an 80x25 terminal is the PC's screen alone";

  testing::FakeTerminal terminal(30, 100);
  // Parks the cursor at row 7, column 10, counted from 1; the terminal reports 6 and 9, counted
  // from 0, and both must be the same after painting.
  terminal.Feed("\x1b[7;10H");
  row.Paint(log, {}, {30, 100}, 0, out);
  terminal.Feed(out);
  // The text of 26 rows less that of the first 25 leaves row 26 alone.
  EXPECT_EQ(terminal.Text(26).substr(terminal.Text(25).size()),
            "→ jack:receiver:in, connected | no name sent yet\n");
  EXPECT_EQ(terminal.cursor_row(), 6);
  EXPECT_EQ(terminal.cursor_column(), 9);
  EXPECT_EQ(out.find("\x1b[0;7m"), std::string::npos) << "no warning while connected";

  out.clear();
  row.Paint(log, {}, {30, 100}, 0, out);
  EXPECT_EQ(out, "") << "nothing changed";
  // Only the count of clears differs from the call before, and that alone must bring the row back.
  row.Paint(log, {}, {30, 100}, 1, out);
  EXPECT_NE(out, "") << "the painter cleared the terminal";

  out.clear();
  log.SetReach(frontend::Reach::kNotConnected);
  log.Delivered(kOtherMessage, frontend::Reach::kNotConnected);
  // The clear count stays at 1, so this painting comes from the changed log alone.
  row.Paint(log, {}, {30, 100}, 1, out);
  terminal.Feed(out);
  EXPECT_NE(out.find("\x1b[0;7m"), std::string::npos) << "nothing connected is a warning";
  EXPECT_EQ(terminal.Text(26).substr(terminal.Text(25).size()),
            "→ jack:receiver:in, not connected | no names sent, 1 other message | last message 6 "
            "bytes\n");
  EXPECT_EQ(terminal.cursor_row(), 6);

  out.clear();
  // Clearing must also put the cursor back where the PC's screen had it.
  row.Clear({30, 100}, out);
  terminal.Feed(out);
  EXPECT_EQ(terminal.Text(26).substr(terminal.Text(25).size()), "\n") << "blank for the shell";
  EXPECT_EQ(terminal.cursor_row(), 6);
}

}  // namespace
}  // namespace glyf

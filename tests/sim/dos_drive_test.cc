// The drive's files as the program sees them while a created file is not
// yet closed, and what the host folder holds meanwhile: the file that was
// there (or none) until the close, never an empty or half-written one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "app/program_path.h"
#include "pc/pc.h"
#include "support/sim_fixture.h"

namespace glyf::testing {
namespace {

constexpr char kPath[] = "C:\\GLYF.CFG";

class DosDriveTest : public SimTest {
 protected:
  std::filesystem::path Config() const { return drive() / app::kConfigFileName; }
  void Plant(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  std::optional<std::string> OnHost() const {
    if (!std::filesystem::exists(Config())) return std::nullopt;
    std::ifstream in(Config(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every name in the folder, so that a stray temporary shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(drive()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

std::string ReadAll(std::uint16_t handle) {
  char bytes[16];
  pc::DosResult r = pc::DosRead(handle, bytes, sizeof bytes);
  return r.error ? "error" : std::string(bytes, r.value);
}

// The program creates GLYF.CFG and writes "330\r\n", does what the case
// does while it is open, then the case ends it: a close, the process's end,
// or the machine switched off.
TEST_F(DosDriveTest, ACreatedFileTakesItsNameWhenClosed) {
  enum class End { kClose, kProcessEnd, kSwitchedOff };
  struct Case {
    const char* name;
    std::optional<std::string> before;
    std::function<void()> while_open;
    End end;
    std::optional<std::string> after;
  } cases[] = {
      {"a new file", std::nullopt, [] {}, End::kClose, "330\r\n"},
      {"over an old file", "300\r\n", [] {}, End::kClose, "330\r\n"},
      {"read through another handle", "300\r\n",
       [] {
         pc::DosResult reading = pc::DosOpen(kPath, pc::kDosOpenRead);
         ASSERT_EQ(reading.error, 0);
         EXPECT_EQ(ReadAll(reading.value), "330\r\n");
         EXPECT_EQ(pc::DosClose(reading.value).error, 0);
       },
       End::kClose, "330\r\n"},
      {"deleted while open", "300\r\n",
       [] {
         EXPECT_EQ(pc::DosDelete(kPath).error, 0);
         EXPECT_EQ(pc::DosOpen(kPath, pc::kDosOpenRead).error, pc::kDosErrorFileNotFound);
         EXPECT_EQ(pc::DosDelete(kPath).error, pc::kDosErrorFileNotFound);
       },
       End::kClose, std::nullopt},
      {"created again while open", std::nullopt,
       [] {
         pc::DosResult again = pc::DosCreate(kPath);
         ASSERT_EQ(again.error, 0);
         EXPECT_EQ(pc::DosWrite(again.value, "300", 3).value, 3);
         EXPECT_EQ(pc::DosClose(again.value).error, 0);
       },
       End::kClose, "300"},
      {"deleted and created anew while open: the new one's close names it", "300\r\n",
       [] {
         EXPECT_EQ(pc::DosDelete(kPath).error, 0);
         pc::DosResult anew = pc::DosCreate(kPath);
         ASSERT_EQ(anew.error, 0);
         EXPECT_EQ(pc::DosWrite(anew.value, "2E0", 3).value, 3);
         EXPECT_EQ(pc::DosClose(anew.value).error, 0);
       },
       End::kClose, "2E0"},
      {"left open when the process ends", "300\r\n", [] {}, End::kProcessEnd, "330\r\n"},
      {"switched off while open", "300\r\n", [] {}, End::kSwitchedOff, "300\r\n"},
      {"switched off while a new one is open", std::nullopt, [] {}, End::kSwitchedOff,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Config());
    if (c.before) Plant(Config(), *c.before);
    pc::DosResult created = pc::DosCreate(kPath);
    ASSERT_EQ(created.error, 0);
    EXPECT_EQ(pc::DosWrite(created.value, "330\r\n", 5).value, 5);
    EXPECT_EQ(OnHost(), c.before) << "the name changed before the close";
    c.while_open();
    switch (c.end) {
      case End::kClose:
        EXPECT_EQ(pc::DosClose(created.value).error, 0);
        break;
      case End::kProcessEnd:
        machine().drive().CloseAll();
        break;
      case End::kSwitchedOff:
        Reboot({});
        break;
    }
    EXPECT_EQ(OnHost(), c.after);
    std::vector<std::string> left;
    if (c.after) left.push_back(app::kConfigFileName);
    EXPECT_EQ(Names(), left) << "a temporary was left";
    EXPECT_EQ(machine().drive().open_handles(), 0);
  }
}

// A run killed between a create and its close leaves its temporary: the
// next machine on the folder removes it, and no DOS name reaches one.
TEST_F(DosDriveTest, TemporariesOfKilledRunsAreRemovedAndNeverSeen) {
  std::string dead = ".GLYF.CFG.partial-" + std::to_string(INT_MAX) + "-0";
  std::string running = ".GLYF.CFG.partial-1-0";  // init's: a run still going
  std::string unrelated = ".GLYF.CFG.partial-x";
  for (const std::string& name : {dead, running, unrelated}) Plant(drive() / name, "33");
  Reboot({});
  EXPECT_EQ(Names(), (std::vector<std::string>{running, unrelated}));
  std::string dos_name = "C:\\" + running;
  EXPECT_EQ(pc::DosOpen(dos_name.c_str(), pc::kDosOpenRead).error, pc::kDosErrorFileNotFound);
  EXPECT_EQ(pc::DosOpen(kPath, pc::kDosOpenRead).error, pc::kDosErrorFileNotFound);
}

TEST_F(DosDriveTest, ACreatedFileKeepsThePermissionsOfTheFileItReplaces) {
  Plant(Config(), "300\r\n");
  std::filesystem::permissions(
      Config(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A temporary of this very run's name is in the way: the next name is taken.
  std::string in_the_way = ".GLYF.CFG.partial-" + std::to_string(::getpid()) + "-0";
  Plant(drive() / in_the_way, "");
  pc::DosResult created = pc::DosCreate(kPath);
  ASSERT_EQ(created.error, 0);
  EXPECT_EQ(pc::DosClose(created.value).error, 0);
  EXPECT_EQ(std::filesystem::status(Config()).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(Names(), (std::vector<std::string>{in_the_way, app::kConfigFileName}));
}

}  // namespace
}  // namespace glyf::testing

// The drive in memory answers the DOS file calls as the drive over host
// folders does: a created file takes its name at its close (never seen
// empty by the host before), the error codes DOS gives, and the host told
// of each file the program changed, only then.
#include "pc/sim/memory_drive.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pc::sim {
namespace {

// One file under its two names: the full DOS path for the program's calls, and the bare name for
// the host's Put, Find and Remove and for what on_change reports.
constexpr char kPath[] = "C:\\GLYF.CFG";
constexpr char kName[] = "GLYF.CFG";

// Public: the cases' own calls reach the drive through the test.
class MemoryDriveTest : public ::testing::Test {
 public:
  MemoryDriveTest() {
    drive.on_change = [this](const std::string& name) { told.push_back(name); };
  }
  // Stores a file from the host's side. This must not be reported through on_change:
  // CallsFailAsOnDos plants a file and still expects told to be empty.
  void Plant(const std::string& bytes) { drive.Put(kName, {bytes.begin(), bytes.end()}); }
  // No file gives nullopt, which a case can tell from a file that exists but is empty.
  std::optional<std::string> OnHost() const {
    const MemoryDrive::Bytes* bytes = drive.Find(kName);
    if (bytes == nullptr) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
  }
  // Makes a single read of at most 16 bytes, enough for the contents used here; a longer file
  // would come back cut. A failed read gives the text "error", so the comparison in the test shows
  // it.
  std::string ReadAll(std::uint16_t handle) {
    char bytes[16];
    DosResult r = drive.Read(handle, bytes, sizeof bytes);
    return r.error ? "error" : std::string(bytes, r.value);
  }

  MemoryDrive drive;
  std::vector<std::string> told;  // the names on_change gave
};

// The program creates GLYF.CFG and writes "330\r\n", does what the case
// does while it is open, then the case ends it: a close, the process's end,
// or the machine switched off.
TEST_F(MemoryDriveTest, ACreatedFileTakesItsNameWhenClosed) {
  enum class End { kClose, kProcessEnd, kSwitchedOff };
  struct Case {
    const char* name;
    std::optional<std::string> before;
    std::function<void(MemoryDriveTest&)> while_open;
    End end;
    std::optional<std::string> after;
    int told;  // times the host hears of GLYF.CFG
  } cases[] = {
      {"a new file", std::nullopt, [](MemoryDriveTest&) {}, End::kClose, "330\r\n", 1},
      {"over an old file", "300\r\n", [](MemoryDriveTest&) {}, End::kClose, "330\r\n", 1},
      {"read through another handle", "300\r\n",
       [](MemoryDriveTest& t) {
         // The program's own calls already see the new file: this open reads "330\r\n" while the
         // host still finds "300\r\n" under the name.
         DosResult reading = t.drive.Open(kPath, kDosOpenRead);
         ASSERT_EQ(reading.error, 0);
         EXPECT_EQ(t.ReadAll(reading.value), "330\r\n");
         EXPECT_EQ(t.drive.Close(reading.value).error, 0);
       },
       End::kClose, "330\r\n", 1},
      {"deleted while open", "300\r\n",
       [](MemoryDriveTest& t) {
         // The delete takes away both the old "300\r\n" and the file still being written. The open
         // and the second delete therefore find nothing, and the later close of the first handle
         // must not bring the name back.
         EXPECT_EQ(t.drive.Delete(kPath).error, 0);
         EXPECT_EQ(t.drive.Open(kPath, kDosOpenRead).error, kDosErrorFileNotFound);
         EXPECT_EQ(t.drive.Delete(kPath).error, kDosErrorFileNotFound);
       },
       End::kClose, std::nullopt, 1},
      {"created again while open", std::nullopt,
       [](MemoryDriveTest& t) {
         // The second create empties the file and its "300" has to survive the first handle's
         // close, which comes last. Two reports are expected in all.
         DosResult again = t.drive.Create(kPath);
         ASSERT_EQ(again.error, 0);
         EXPECT_EQ(t.drive.Write(again.value, "300", 3).value, 3);
         EXPECT_EQ(t.drive.Close(again.value).error, 0);
       },
       End::kClose, "300", 2},
      {"deleted and created anew while open: the new one's close names it", "300\r\n",
       [](MemoryDriveTest& t) {
         EXPECT_EQ(t.drive.Delete(kPath).error, 0);
         // After the delete, this create starts a file apart from the one the first handle still
         // holds. That handle closes last, yet its "330\r\n" must not replace "2E0".
         DosResult anew = t.drive.Create(kPath);
         ASSERT_EQ(anew.error, 0);
         EXPECT_EQ(t.drive.Write(anew.value, "2E0", 3).value, 3);
         EXPECT_EQ(t.drive.Close(anew.value).error, 0);
       },
       End::kClose, "2E0", 2},
      {"left open when the process ends", "300\r\n", [](MemoryDriveTest&) {}, End::kProcessEnd,
       "330\r\n", 1},
      {"switched off while open", "300\r\n", [](MemoryDriveTest&) {}, End::kSwitchedOff, "300\r\n",
       0},
      {"switched off while a new one is open", std::nullopt, [](MemoryDriveTest&) {},
       End::kSwitchedOff, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one drive, so the file left by the row before goes first. told is cleared
    // after that, so a report of the removal could not count towards this row.
    drive.Remove(kName);
    told.clear();
    if (c.before) Plant(*c.before);
    DosResult created = drive.Create(kPath);
    ASSERT_EQ(created.error, 0);
    EXPECT_EQ(drive.Write(created.value, "330\r\n", 5).value, 5);
    EXPECT_EQ(OnHost(), c.before) << "the name changed before the close";
    c.while_open(*this);
    switch (c.end) {
      case End::kClose:
        EXPECT_EQ(drive.Close(created.value).error, 0);
        break;
      case End::kProcessEnd:
        // The end of the process must finish an open file as a close does: the new bytes get the
        // name and the host hears of it once.
        drive.CloseAll();
        break;
      case End::kSwitchedOff:
        // Dropping the handles abandons what was written: the old "300\r\n" stays, or no file if
        // there was none, and nothing is reported.
        drive.DropOpenFiles();
        break;
    }
    EXPECT_EQ(OnHost(), c.after);
    // Builds a list of c.told copies of the name, so 2 expects GLYF.CFG twice and 0 an empty list.
    // This checks the count and the names together.
    EXPECT_EQ(told, std::vector<std::string>(c.told, kName));
    EXPECT_FALSE(drive.IsOpen(created.value));
  }
}

// Runs each failing call against the same planted file, then checks that none of them altered it
// or reached the host.
TEST_F(MemoryDriveTest, CallsFailAsOnDos) {
  Plant("330\r\n");
  struct Case {
    const char* name;
    std::function<DosResult(MemoryDrive&)> call;
    std::uint16_t error;
  } cases[] = {
      {"open of no file", [](MemoryDrive& d) { return d.Open("C:\\NONE.CFG", kDosOpenRead); },
       kDosErrorFileNotFound},
      {"a folder: the root holds none",
       [](MemoryDrive& d) { return d.Open("C:\\DIR\\GLYF.CFG", kDosOpenRead); },
       kDosErrorPathNotFound},
      {"another drive", [](MemoryDrive& d) { return d.Open("A:GLYF.CFG", kDosOpenRead); },
       kDosErrorPathNotFound},
      {"another drive, a bad name too", [](MemoryDrive& d) { return d.Create("A:G*F"); },
       kDosErrorPathNotFound},
      {"a character DOS refuses", [](MemoryDrive& d) { return d.Create("C:\\GLYF?.CFG"); },
       kDosErrorFileNotFound},
      {"no name", [](MemoryDrive& d) { return d.Create("C:\\"); }, kDosErrorPathNotFound},
      {"an open mode of none", [](MemoryDrive& d) { return d.Open(kPath, 3); },
       kDosErrorInvalidAccess},
      {"read through a handle open for writing",
       [](MemoryDrive& d) {
         char byte;
         // The file has bytes to give, so the error can come only from the mode the handle was
         // opened with.
         return d.Read(d.Open(kPath, kDosOpenWrite).value, &byte, 1);
       },
       kDosErrorAccessDenied},
      {"write through a handle open for reading",
       [](MemoryDrive& d) { return d.Write(d.Open(kPath, kDosOpenRead).value, "3", 1); },
       kDosErrorAccessDenied},
      {"cut through a handle open for reading",
       [](MemoryDrive& d) { return d.Write(d.Open(kPath, kDosOpenRead).value, "", 0); },
       kDosErrorAccessDenied},
      {"a handle never given", [](MemoryDrive& d) { return d.Close(7); }, kDosErrorBadHandle},
      {"delete of no file", [](MemoryDrive& d) { return d.Delete("NONE.CFG"); },
       kDosErrorFileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(drive).error, c.error);
    // Some cases leave a handle open. Dropping it, rather than closing it, gives the next case a
    // free table without going through a close that might report.
    drive.DropOpenFiles();
  }
  EXPECT_EQ(OnHost(), "330\r\n");
  EXPECT_TRUE(told.empty());
}

TEST_F(MemoryDriveTest, FifteenHandlesThenTooManyFiles) {
  Plant("330\r\n");
  // Handles are expected in rising order from the first one for files to the end of the table. The
  // path in small letters, without drive or folder, must reach the same file as kPath.
  for (std::uint16_t h = kFirstFileHandle; h < kHandleTableSize; ++h)
    EXPECT_EQ(drive.Open("glyf.cfg", kDosOpenRead).value, h);
  EXPECT_EQ(drive.Open(kPath, kDosOpenRead).error, kDosErrorTooManyFiles);
  // The full table stops a create too, although the name is new.
  EXPECT_EQ(drive.Create("NEW.CFG").error, kDosErrorTooManyFiles);
  // Frees a handle in the middle of the table, so the next open shows that the gap is filled
  // again.
  EXPECT_EQ(drive.Close(9).error, 0);
  EXPECT_EQ(drive.Open(kPath, kDosOpenRead).value, 9) << "the lowest free handle";
}

// An open file is read and written where its last call left it; a write of
// nothing cuts it there. The host hears of it at the close.
TEST_F(MemoryDriveTest, ReadAndWriteInPlace) {
  Plant("330\r\nrest");
  DosResult h = drive.Open(kPath, kDosOpenReadWrite);
  ASSERT_EQ(h.error, 0);
  char bytes[3];
  EXPECT_EQ(drive.Read(h.value, bytes, 3).value, 3);
  // The read left the position at 3, so this newline replaces the "\r" and moves it to 4. The
  // empty write then cuts the file at 4: "330\r\nrest" becomes "330\n\nrest" and then "330\n".
  EXPECT_EQ(drive.Write(h.value, "\n", 1).value, 1);
  EXPECT_EQ(drive.Write(h.value, "", 0).value, 0);
  EXPECT_EQ(OnHost(), "330\n") << "an open file is changed in place";
  EXPECT_EQ(drive.Read(h.value, bytes, 3).value, 0) << "at the end";
  // The host can already find the changed bytes, but the report waits for the close.
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(drive.Close(h.value).error, 0);
  EXPECT_EQ(told, std::vector<std::string>{kName});
  // Reading alone changes nothing the host would hear of.
  told.clear();
  DosResult reading = drive.Open(kPath, kDosOpenRead);
  EXPECT_EQ(ReadAll(reading.value), "330\n");
  EXPECT_EQ(drive.Close(reading.value).error, 0);
  EXPECT_TRUE(told.empty());
}

}  // namespace
}  // namespace pc::sim

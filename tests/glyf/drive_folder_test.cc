// The default drive folder is used only when it is the user's own and no
// one else may write to it.
#include "glyf/drive_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace glyf {
namespace {

constexpr uid_t kNobody = 65534;  // Debian's nobody

TEST(DriveFolder, TheDefaultFolderMustBePrivate) {
  std::filesystem::path drive =
      std::filesystem::temp_directory_path() / ("glyf-private-" + std::to_string(::getpid()));
  // What refuses a folder by mode is the write bit for others: 0755 and 0770 pass, 0777 does not,
  // and the sticky bit in 01777 is no excuse.
  struct Case {
    const char* name;
    mode_t mode;
    bool another_owner;   // needs root to give the folder away
    std::string refusal;  // empty: used
  } cases[] = {
      {"private", 0700, false, ""},
      {"readable by all", 0755, false, ""},
      {"writable by its group", 0770, false, ""},
      {"writable by all", 0777, false, "every user may write to it (chmod o-w "},
      {"writable by all, sticky", 01777, false, "every user may write to it"},
      {"another user's", 0700, true, "it belongs to nobody, not to you"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.another_owner && ::geteuid() != 0) {
      std::cout << "skipped \"" << c.name << "\": giving a folder away needs root\n";
      continue;
    }
    std::filesystem::create_directory(drive);
    // The mode of a newly created folder is cut by the umask, so chmod sets the exact bits of the
    // case.
    ASSERT_EQ(::chmod(drive.c_str(), c.mode), 0);
    if (c.another_owner) {
      ASSERT_EQ(::chown(drive.c_str(), kNobody, kNobody), 0);
    }
    Result<> used = CheckDrivePrivate(drive);
    if (c.refusal.empty()) {
      EXPECT_TRUE(used) << used.error().text;
    } else {
      ASSERT_FALSE(used);
      // rfind with position 0 can match only at the start, so the message has to begin with these
      // words; the case's reason and the --drive hint may stand anywhere in it.
      EXPECT_EQ(used.error().text.rfind("cannot use " + drive.string() + " as drive C:, ", 0), 0u)
          << used.error().text;
      EXPECT_NE(used.error().text.find(c.refusal), std::string::npos) << used.error().text;
      EXPECT_NE(used.error().text.find("--drive"), std::string::npos) << used.error().text;
    }
    // Each case needs a fresh folder of the test's own user, and the check after the loop needs
    // the path to be gone.
    std::filesystem::remove_all(drive);
  }
  EXPECT_TRUE(CheckDrivePrivate(drive)) << "a folder yet to be made";
}

}  // namespace
}  // namespace glyf

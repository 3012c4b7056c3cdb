/*
 * Makes the host folder that serves as drive C: and checks that a run can use it. A terminal run
 * makes the folder first and then checks its owner and mode; a send run makes nothing and only
 * looks. Paths and account names pass through SafeText before they enter a message.
 */
#include "glyf/drive_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "app/program_path.h"
#include "glyf/glyf_error.h"
#include "glyf/system/safe_text.h"

namespace glyf {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

Error CannotUse(const std::filesystem::path& drive, std::error_code code,
                const std::string& reason) {
  return {code, "cannot use " + SafeText(drive.string()) + " as drive C:, " + reason};
}

}  // namespace

Result<> PrepareDrive(const std::filesystem::path& drive) {
  std::filesystem::path folder;
  // The path grows by one part a turn: /home/u/glyf is tried as /, /home, /home/u and then whole,
  // so a parent is there before its child is made. An error from exists() counts as absent, which
  // leaves mkdir to report it.
  for (const std::filesystem::path& part : drive) {
    folder /= part;
    std::error_code ec;
    if (std::filesystem::exists(folder, ec)) continue;
    // mkdir's mode passes through the umask; chmod's does not.
    if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
      std::error_code code(errno, std::generic_category());
      return CannotUse(drive, code,
                       "cannot make " + SafeText(folder.string()) + ": " + code.message());
    }
    ::chmod(folder.c_str(), kPrivateFolderMode);
  }
  std::error_code ec;
  // A plain file at this path passes the loop above, because it exists, and is caught here.
  if (!std::filesystem::is_directory(drive, ec))
    return CannotUse(drive, GlyfError::kNotAFolder, "it is not a folder");
  return {};
}

Result<> CheckDrivePrivate(const std::filesystem::path& drive) {
  struct stat st {};
  if (::stat(drive.c_str(), &st) != 0) return {};  // not there: nothing planted in it
  std::string name = SafeText(drive.string());
  if (st.st_uid != ::geteuid()) {
    // getpwuid gives null for an owner with no account entry; the message then shows the user
    // number.
    const passwd* owner = ::getpwuid(st.st_uid);
    std::string who = owner ? SafeText(owner->pw_name) : std::to_string(st.st_uid);
    return CannotUse(drive, GlyfError::kNotPrivate,
                     "it belongs to " + who + ", not to you (name a folder with --drive)");
  }
  if ((st.st_mode & S_IWOTH) != 0)
    return CannotUse(
        drive, GlyfError::kNotPrivate,
        "every user may write to it (chmod o-w " + name + ", or name it with --drive)");
  return {};
}

Result<> CheckSendDrive(const std::filesystem::path& drive) {
  std::error_code ec;
  bool folder = std::filesystem::is_directory(drive, ec);
  // The error_code overloads answer false instead of throwing, so a path that cannot be examined
  // is reported below as having no configuration.
  if (!folder && std::filesystem::exists(drive, ec))
    return CannotUse(drive, GlyfError::kNotAFolder, "it is not a folder");
  if (!folder)
    return Error{GlyfError::kNoConfig,
                 "no " + std::string(app::kConfigFileName) + " in " + SafeText(drive.string()) +
                     " yet: run glyf once on the terminal to give the MIDI interface's address"};
  return {};
}

}  // namespace glyf

#include "app/interface_address.h"

#include "app/exit_status.h"
#include "app/prompts.h"
#include "app/welcome_screen.h"
#include "base/hex.h"
#include "pc/pc.h"
#include "screen/line_edit_field.h"

namespace app {
namespace {

constexpr std::uint8_t kDosInterrupt = 0x21;
constexpr std::uint8_t kFunctionCreate = 0x3C;
constexpr std::uint8_t kFunctionOpen = 0x3D;
constexpr std::uint8_t kFunctionClose = 0x3E;
constexpr std::uint8_t kFunctionRead = 0x3F;
constexpr std::uint8_t kFunctionWrite = 0x40;
constexpr std::uint8_t kFunctionDelete = 0x41;

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';  // Ctrl+Z, the end of a DOS text file

constexpr std::uint16_t kAddressDigits = 3;
constexpr base::TextView kDefaultAddress = "330";
constexpr base::TextView kAddressCharacters = "30";
constexpr std::uint8_t kBell = 7;

[[noreturn]] void NoProgramPath() {
  screen::ConsolePrintLine(
      pc::DosGetVersion().major < kFirstDosWithProgramPath
          ? base::TextView("Glyphcaster needs DOS 3.0 or later.")
          : base::TextView("Glyphcaster cannot find the path of its program file."));
  screen::ConsoleEnd(kExitNoProgramPath);
}

void Close(std::uint16_t handle) {
  pc::DosResult r = pc::DosClose(handle);
  if (r.error) StopOnDosError(kFunctionClose, r.error);
}

enum class Stored { kNone, kEmpty, kLine };

// Opened for reading only, so a read-only file serves as well.
Stored ReadConfiguration(ConfigPath& path, FirstLine& line) {
  line.Clear();
  pc::DosResult opened = pc::DosOpen(path.c_str(), pc::kDosOpenRead);
  if (opened.error == pc::kDosErrorFileNotFound) return Stored::kNone;
  if (opened.error) StopOnDosError(kFunctionOpen, opened.error);
  std::uint16_t bytes = ReadFirstLine(opened.value, line);
  Close(opened.value);
  return bytes == 0 ? Stored::kEmpty : Stored::kLine;
}

// A present file is overwritten in place and cut to the new line, which needs
// no new disk space; a new one that cannot be written whole is removed, so no
// stray half line is read at the next start.
void WriteConfiguration(ConfigPath& path, base::TextView address, bool file_present) {
  char bytes[kAddressDigits + 2];
  for (std::uint16_t i = 0; i < kAddressDigits; ++i) bytes[i] = address[i];
  bytes[kAddressDigits] = kCarriageReturn;
  bytes[kAddressDigits + 1] = kLineFeed;
  const std::uint16_t size = sizeof bytes;

  pc::DosResult opened =
      file_present ? pc::DosOpen(path.c_str(), pc::kDosOpenWrite) : pc::DosCreate(path.c_str());
  if (opened.error) StopOnDosError(file_present ? kFunctionOpen : kFunctionCreate, opened.error);
  std::uint16_t handle = opened.value;
  pc::DosResult written = pc::DosWrite(handle, bytes, size);
  bool whole = !written.error && written.value == size;
  pc::DosResult cut{0, 0};
  if (whole && file_present) cut = pc::DosWrite(handle, bytes, 0);  // ends the file here
  if (whole && !cut.error) {
    Close(handle);
    return;
  }
  pc::DosClose(handle);
  if (!file_present) pc::DosDelete(path.c_str());
  if (written.error) StopOnDosError(kFunctionWrite, written.error);
  if (cut.error) StopOnDosError(kFunctionWrite, cut.error);
  // DOS reports a full disk as a write that falls short.
  screen::ConsoleRunTimeError(screen::RunTimeError::kDiskFull,
                              {kDosInterrupt, static_cast<std::uint16_t>(kFunctionWrite << 8)});
}

// The welcome screen's field until it holds a usable address; Escape ends the
// program there.
std::uint16_t AskAddress(base::Text<kAddressDigits>& address) {
  address = kDefaultAddress;
  for (;;) {
    std::int16_t exit_index = 0;
    screen::PromptField("", kAddressPromptRow, kAddressPromptColumn, exit_index, kAddressCharacters,
                        address.span(), kFieldColour, kExitKeysInUse);
    if (exit_index == screen::kExitEscape) screen::ConsoleEnd(kExitNormal);
    BaseAddress base = ReadAddress(address);
    if (base.usable) return base.value;
    pc::BiosTeletype(kBell, 0, 0);
  }
}

}  // namespace

BaseAddress ReadAddress(base::TextView text) {
  std::uint16_t i = 0;
  bool negative = false;
  if (text.length > 0 && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  // Held at 10000h once past FFFFh, so a run of any length cannot overflow.
  constexpr std::uint32_t kTooLarge = 0x10000;
  std::uint32_t value = 0;
  for (; i < text.length && base::HexDigitValue(text[i]) >= 0; ++i) {
    value = value * 16 + static_cast<std::uint32_t>(base::HexDigitValue(text[i]));
    if (value > kTooLarge) value = kTooLarge;
  }
  if (value >= kTooLarge) return {0, false};
  // A minus sign counts in 16-bit two's complement: -330 is FCD0h.
  std::uint16_t base = static_cast<std::uint16_t>(negative ? 0u - value : value);
  return {base, base >= kLowestCardPort && base != kWrappingBase};
}

void SetPortSet(std::uint16_t base, midi::PortSet& ports) {
  ports.data = base;
  ports.command = static_cast<std::uint16_t>(base + 1u);
  ports.status = ports.command;
}

std::uint16_t ReadFirstLine(std::uint16_t handle, FirstLine& line) {
  char bytes[kFirstLineBytes];
  std::uint16_t total = 0;
  while (total < kFirstLineBytes) {
    pc::DosResult r =
        pc::DosRead(handle, bytes + total, static_cast<std::uint16_t>(kFirstLineBytes - total));
    if (r.error) StopOnDosError(kFunctionRead, r.error);
    if (r.value == 0) break;
    total = static_cast<std::uint16_t>(total + r.value);
  }
  line.Clear();
  for (std::uint16_t i = 0; i < total; ++i) {
    char c = bytes[i];
    if (c == kCarriageReturn || c == kLineFeed || c == kEndOfFile) break;
    line.Append(c);
  }
  return total;
}

screen::RunTimeError RunTimeErrorFor(std::uint16_t dos_error) {
  switch (dos_error) {
    case pc::kDosErrorFileNotFound:
      return screen::RunTimeError::kFileNotFound;
    case pc::kDosErrorPathNotFound:
      return screen::RunTimeError::kPathNotFound;
    case pc::kDosErrorAccessDenied:
    case pc::kDosErrorWriteProtected:
      return screen::RunTimeError::kPermissionDenied;
    case pc::kDosErrorDriveNotReady:
      return screen::RunTimeError::kDiskNotReady;
    default:
      return screen::RunTimeError::kPathFileAccessError;
  }
}

void StopOnDosError(std::uint8_t function, std::uint16_t dos_error) {
  screen::ConsoleRunTimeError(
      RunTimeErrorFor(dos_error),
      {kDosInterrupt, static_cast<std::uint16_t>((function << 8) | (dos_error & 0xFF))});
}

void GetInterfaceAddress(ConfigPath& path, midi::PortSet& ports) {
  base::Text<kPathTextLength> program_path;
  program_path.Fill(' ', kPathTextLength);
  std::uint16_t length = 0;
  GetProgramPath(program_path.span(), length);
  if (length == 0) NoProgramPath();
  FormConfigurationPath(base::TextView(program_path.data(), length), path);

  FirstLine line;
  Stored stored = ReadConfiguration(path, line);
  if (stored == Stored::kLine) {
    BaseAddress base = ReadAddress(line);
    if (base.usable) {
      SetPortSet(base.value, ports);
      return;
    }
    // An unusable address is kept until a new one replaces it.
  } else if (stored == Stored::kEmpty) {
    pc::DosResult r = pc::DosDelete(path.c_str());
    if (r.error) StopOnDosError(kFunctionDelete, r.error);
  }

  DrawWelcomeScreen();
  base::Text<kAddressDigits> address;
  SetPortSet(AskAddress(address), ports);
  WriteConfiguration(path, address, stored == Stored::kLine);
  screen::ConsoleClear();
}

}  // namespace app

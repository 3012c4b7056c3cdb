/*
 * Reads, writes and deletes the one-line file that holds the card's address. The functions return
 * only when DOS did what was asked; a refused call ends the program, apart from a missing file on
 * reading, which is an ordinary answer.
 */
#include "app/config_file.h"

#include "app/card_address.h"
#include "app/dos_error.h"
#include "pc/pc.h"

namespace app {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';  // Ctrl+Z, the end of a DOS text file

void Close(std::uint16_t handle) {
  pc::DosResult r = pc::DosClose(handle);
  if (r.error) StopOnDosError(kFunctionClose, r.error);
}

// The bytes read, 0 for an empty file.
std::uint16_t ReadFirstLine(std::uint16_t handle, FirstLine& line) {
  char bytes[kFirstLineBytes];
  std::uint16_t total = 0;
  // One read may bring fewer bytes than asked for, so reading goes on until the buffer is full or
  // a read brings 0, the end of the file.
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
  // This is the raw count, not the line's length: a file of just CR LF gives 2 and counts as kLine
  // with an empty line.
  return total;
}

}  // namespace

Stored ReadConfiguration(ConfigPath& path, FirstLine& line) {
  line.Clear();
  pc::DosResult opened = pc::DosOpen(path.c_str(), pc::kDosOpenRead);
  if (opened.error == pc::kDosErrorFileNotFound) return Stored::kNone;
  if (opened.error) StopOnDosError(kFunctionOpen, opened.error);
  std::uint16_t bytes = ReadFirstLine(opened.value, line);
  Close(opened.value);
  return bytes == 0 ? Stored::kEmpty : Stored::kLine;
}

// Cutting a present file needs no new disk space; removing a new one that
// fell short leaves no stray half line to be read at the next start.
void WriteConfiguration(ConfigPath& path, base::TextView address, bool file_present) {
  char bytes[kAddressDigits + 2];
  // The length of address is not looked at, so it must hold all three digits.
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
  // A DOS write of 0 bytes cuts the file at the current position, here 5, which drops the tail of
  // a longer old file.
  if (whole && file_present) cut = pc::DosWrite(handle, bytes, 0);  // ends the file here
  if (whole && !cut.error) {
    Close(handle);
    return;
  }
  // The results of this close and of the delete are ignored, so the report names the write that
  // failed first.
  pc::DosClose(handle);
  if (!file_present) pc::DosDelete(path.c_str());
  if (written.error) StopOnDosError(kFunctionWrite, written.error);
  if (cut.error) StopOnDosError(kFunctionWrite, cut.error);
  // With neither error set, the write fell short, say 3 bytes of 5.
  StopOnDiskFull(kFunctionWrite);
}

void DeleteConfiguration(ConfigPath& path) {
  pc::DosResult r = pc::DosDelete(path.c_str());
  if (r.error) StopOnDosError(kFunctionDelete, r.error);
}

}  // namespace app

#include "app/program_path.h"

#include "pc/pc.h"

namespace app {
namespace {

constexpr std::uint16_t kPspEnvironmentSegment = 0x2C;
// The memory control block, one paragraph below the block it heads: 'M' or
// 'Z', the owner's PSP, then the block's size in paragraphs.
constexpr std::uint8_t kMcbMiddle = 'M';
constexpr std::uint8_t kMcbLast = 'Z';
constexpr std::uint16_t kMcbParagraphs = 3;
constexpr std::uint32_t kParagraphBytes = 16;
// COMMAND.COM's /E limit: no environment is larger.
constexpr std::uint32_t kMaxEnvironmentBytes = 32768;

char UpperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::uint32_t EnvironmentBytes(std::uint16_t environment) {
  std::uint16_t mcb = static_cast<std::uint16_t>(environment - 1);
  std::uint8_t kind = pc::PeekByte(mcb, 0);
  if (kind != kMcbMiddle && kind != kMcbLast) return kMaxEnvironmentBytes;
  std::uint32_t bytes = pc::PeekWord(mcb, kMcbParagraphs) * kParagraphBytes;
  return bytes < kMaxEnvironmentBytes ? bytes : kMaxEnvironmentBytes;
}

}  // namespace

void GetProgramPath(base::TextSpan text, std::uint16_t& length) {
  length = 0;
  if (pc::DosGetVersion().major < kFirstDosWithProgramPath) return;
  std::uint16_t environment = pc::PeekWord(pc::DosGetPspSegment(), kPspEnvironmentSegment);
  if (environment == 0) return;  // released by the program that started us
  std::uint32_t size = EnvironmentBytes(environment);
  auto at = [environment](std::uint32_t i) {
    return pc::PeekByte(environment, static_cast<std::uint16_t>(i));
  };

  // NUL-terminated strings up to an empty one; every read stays in the block.
  std::uint32_t i = 0;
  while (i < size && at(i) != 0) {
    while (i < size && at(i) != 0) ++i;
    ++i;
  }
  if (i >= size) return;
  std::uint32_t count_at = i + 1;
  // An environment without strings may be one NUL or two: a count's low byte
  // is never 0, so a second NUL belongs to the environment.
  if (i == 0 && count_at < size && at(count_at) == 0) ++count_at;
  if (count_at + 2 > size) return;
  if (at(count_at) == 0 && at(count_at + 1) == 0) return;  // no strings follow

  std::uint32_t start = count_at + 2;
  std::uint32_t end = start;
  while (end < size && at(end) != 0) ++end;
  if (end >= size) return;  // not terminated inside the block
  std::uint32_t n = end - start;
  if (n == 0 || n > text.length) return;
  for (std::uint32_t k = 0; k < n; ++k)
    text[static_cast<std::uint16_t>(k)] = UpperCase(static_cast<char>(at(start + k)));
  length = static_cast<std::uint16_t>(n);
}

void FormConfigurationPath(base::TextView program_path, ConfigPath& path) {
  std::uint16_t keep = 0;
  for (std::uint16_t i = 0; i < program_path.length; ++i)
    if (program_path[i] == '\\' || program_path[i] == ':') keep = static_cast<std::uint16_t>(i + 1);
  path.Clear();
  path.Append(base::TextView(program_path.data, keep));
  path.Append(kConfigFileName);
}

}  // namespace app

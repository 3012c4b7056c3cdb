// Whole runs of the program on a fresh simulated PC: keys in, then the
// configuration file, the card's port traffic and the screen read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/program_path.h"
#include "support/sim_fixture.h"

namespace glyf::testing {

inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyEnter = 13;

// Code page 437 screen text as UTF-8, so expected screens read as they look.
std::string Utf8(const std::string& cp437);

class ProgramRunTest : public SimTest {
 protected:
  std::filesystem::path Config() const { return drive() / app::kConfigFileName; }
  void WriteConfig(const std::string& bytes);
  std::optional<std::string> ReadConfig() const;

  void Keys(std::initializer_list<int> keys);
  void Type(const std::string& text);
  // GlyfMain until it ends; its exit status.
  int Run();

  // Accesses of the two ports of a card at base.
  std::vector<std::string> CardTrace(std::uint16_t base = 0x330);
  // The reset as the card at base sees it when it answers at once.
  static std::vector<std::string> ResetTrace(std::uint16_t base = 0x330);

  // Rows of the screen, one line each, as UTF-8.
  std::string Rows(int first, int last);
  // Rows of attributes, one letter per cell from legend; '?' for others.
  std::string AttributeRows(int first, int last, const std::map<std::uint8_t, char>& legend);
};

// The name message for a name, as a card at 330h passes it on.
std::vector<std::uint8_t> NameMessage(const std::string& name);

}  // namespace glyf::testing

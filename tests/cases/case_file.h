// One case of the whole program, as a data file that both machines run: the
// simulated PC (cases_tests) and DOSBox (dos_tests). A case gives the drive,
// the keys and what must come out: exit status, cursor, screen, MIDI bytes
// and the files left on the drive.
//
// tests/cases/NAME.case, one directive a line, # for comments; a line that
// begins with a blank continues the one before. Strings are in double
// quotes with \r \n \t \\ \" \xHH.
//   description TEXT
//   program C:\TOOLS\K.EXE          where the program file is (C:\GLYF.EXE)
//   adapter colour|mono
//   timer running|still              whether the BIOS tick count moves
//   file NAME "bytes" [read-only]    on drive C: before the run
//   before "text"...                 typed to the console before the run
//   keys Enter "A1" F10 Esc          names or strings; the last key is Esc
//   exit N
//   cursor ROW COLUMN                1-based, after the run
//   midi F0 (09 12 00)*16 ... F7     every byte sent; none when missing
//   file-after NAME "bytes" [read-only]   every file left, but the program
//   attribute LETTER HEX             names an attribute; the first is the default
//   screen / attributes              then 25 rows: "|" and up to 80 cells
//                                    (blanks or the default attribute follow),
//                                    or "?" for a row not checked; the glyph
//                                    U+25CC and the letter ? mark single cells
//                                    not checked
//                                    ({version} on the screen is the
//                                    version, base/version.h)
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pc/text_mode.h"

namespace glyf::cases {

inline constexpr int kAny = -1;  // a cell's character or attribute that is not checked

struct DriveFile {
  std::vector<std::uint8_t> bytes;
  bool read_only = false;
  friend bool operator==(const DriveFile&, const DriveFile&) = default;
};
// DOS path below the drive's root ("GLYF.CFG", "TOOLS\\K.EXE") -> content.
using DriveFiles = std::map<std::string, DriveFile>;

struct Case {
  std::string name;  // the file's stem
  std::string description;
  std::string program = "C:\\GLYF.EXE";
  bool mono = false;
  bool timer_still = false;  // the BIOS tick count does not move
  DriveFiles files;
  // Written to the console before the program starts, as DOS's TYPE would.
  std::vector<std::uint8_t> before;
  std::vector<std::uint8_t> keys;  // as DOS reads them: 00h before a scan code
  int exit_status = 0;
  std::optional<std::pair<int, int>> cursor;  // 1-based row and column
  std::vector<std::uint8_t> midi;
  DriveFiles files_after;  // every file but the program
  // Row-major, kAny where not checked; empty when the screen is not checked.
  std::vector<int> characters;
  std::vector<int> attributes;
  std::map<int, char> attribute_names;  // attribute -> its letter in the file

  // The program's place below the drive's root, "TOOLS\\K.EXE".
  std::string ProgramOnDrive() const { return program.substr(3); }
};

// GoogleTest names a case by its file.
void PrintTo(const Case& c, std::ostream* os);

// Throws std::runtime_error naming the file and line of a fault.
Case ReadCase(const std::filesystem::path& file);
// Every *.case file of the folder, by name.
std::vector<Case> ReadCases(const std::filesystem::path& folder);
std::filesystem::path CasesFolder();

// What a run left behind, read from either machine.
struct Outcome {
  int exit_status = -1;
  std::pair<int, int> cursor;        // 1-based
  std::vector<std::uint16_t> cells;  // every cell, row by row: character low, attribute high
  std::vector<std::uint8_t> midi;
  DriveFiles files;  // every file but the program
};

// The files below a host folder that stands for a drive, DOS names in upper
// case, the program left out.
DriveFiles ReadDrive(const std::filesystem::path& folder, const std::string& program_on_drive);
void WriteDrive(const std::filesystem::path& folder, const DriveFiles& files);

// GoogleTest expectations of everything the case states.
void ExpectOutcome(const Case& c, const Outcome& outcome);

// Code page 437 <-> UTF-8, for readable screens.
std::string Cp437ToUtf8(std::uint8_t ch);

}  // namespace glyf::cases

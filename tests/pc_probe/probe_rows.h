// What PROBE must report on a PC that keeps pc/pc.h's semantics: one table,
// checked against the real PC (PROBE.EXE in DOSBox) and the simulated PC alike.
// Both runs are set up the same way: drive C: holds READONLY.TXT (read-only),
// DOS function 07h reads the keys below (redirected standard input in DOSBox,
// the key queue on the simulated PC), standard output goes to a file, an
// MPU-401 sits at 330h and nothing at 300h, and the BIOS tick count follows
// the wall clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyf::pc_probe {

enum class Machine { kReal, kSimulated };

// Standard input: A, F1 (00h 3Bh), Z, then Escape for a DOS that repeats the
// last byte at the end of a redirected file.
inline const std::vector<std::uint8_t> kKeys = {'A', 0x00, 0x3B, 'Z', 0x1B};
// PROBE ends with this status, after a note-on sent through the card at 330h.
inline constexpr int kExitStatus = 42;
inline const std::vector<std::uint8_t> kMidiBytes = {0x90, 0x3C, 0x40};

struct Row {
  std::string_view line;  // the row's name is its first word
  // A row of one realisation's own machinery, which the other does not have.
  bool real_pc_only = false;
  // Not empty: the simulated PC is known to answer otherwise, for this reason.
  // Its check then insists on the difference, so the mark goes once fixed.
  std::string_view differs_on_simulated = {};
};

inline constexpr Row kRows[] = {
    {"constructor 1234"},
    {"bss 0000"},
    {"version 5.0"},
    {"path C:\\PROBE.EXE"},
    {"open-missing error 2"},
    {"open-no-path error 3"},
    {"create-no-path error 3"},
    {"create ok"},
    {"write ok 5"},
    {"close ok"},
    {"close-again error 6"},
    {"read ok 5"},
    {"read-bytes 3333300D"},
    {"device-stdout ok 2"},
    {"stdout-by-handle"},
    {"write-stdout ok 18"},
    {"delete ok"},
    {"delete-again error 2"},
    {"open-readonly-for-write error 5"},
    {"write-on-read-handle error 5"},
    {"read-on-write-handle error 5"},
    {"handles 15 last 19"},
    {"open-beyond error 4"},
    {"vector-2f set"},
    {"vector-2f-table same"},
    {"vector-24 ours", true},
    {"critical-error-answer 03 error-83-reads 21 error-5-reads 5", true},
    {"multiplex-1600 1600"},
    {"keys 41 00 3B 5A"},
    {"columns 80"},
    {"equipment-video 20"},
    {"cursor 10,20 0407"},
    {"cells 1E41 1E42 2A5A 2A5A 2A5A 7051 7051"},
    {"cursor-after 10,2"},
    {"mpu-ack FE FE"},
    {"absent-port FF"},
    {"empty-bus-timeout gave-up ticks 18-20"},
};

// Checks PROBE's standard output against the table, one failure per row that
// differs, is missing or is not in the table.
void ExpectRows(const std::string& output, Machine machine);

}  // namespace glyf::pc_probe

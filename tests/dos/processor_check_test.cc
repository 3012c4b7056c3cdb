// GLYF.EXE as DOS loads it: its MZ header, and its first instructions run on
// an 8086, a 286 and a 386. No emulator of the older processors is at hand,
// so a small interpreter of the 8086 instructions the processor check may
// use runs the image's own bytes; the three processors differ only in FLAGS
// bits 12-15, as the check relies on. An instruction outside that set stops
// the run, so the check cannot use one an 8086 lacks unseen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "pc/dos_functions.h"
#include "tests/dos/dosbox.h"

namespace glyf::dos_testing {
namespace {

enum class Cpu { k8086, k286, k386 };

struct Outcome {
  std::string printed;       // INT 21h 09h
  int exit_status = -1;      // INT 21h 4Ch
  bool handed_over = false;  // reached 32-bit code (an operand-size prefix)
  std::string fault;
};

class Interpreter {
 public:
  Interpreter(const std::vector<std::uint8_t>& image, std::uint16_t ip, std::uint16_t sp, Cpu cpu)
      : memory_(0x10000, 0), ip_(ip), cpu_(cpu) {
    std::copy(image.begin(), image.end(), memory_.begin() + 0x100);
    reg_[kSp] = sp;
    flags_ = 0x0202;
  }

  Outcome Run() {
    Outcome out;
    for (int steps = 0; steps < 1000; ++steps) {
      const std::uint8_t op = Fetch8();
      if (op >= 0x50 && op <= 0x57) {
        Push(reg_[op - 0x50]);
      } else if (op >= 0x58 && op <= 0x5F) {
        reg_[op - 0x58] = Pop();
      } else if (op == 0x9C) {
        Push(flags_);
      } else if (op == 0x9D) {
        PopFlags(Pop());
      } else if (op == 0x89) {  // mov r/m16, r16, register form only
        const std::uint8_t modrm = Fetch8();
        if (modrm >> 6 != 3) return Fault(out, "mov with a memory operand");
        reg_[modrm & 7] = reg_[(modrm >> 3) & 7];
      } else if (op == 0x25 || op == 0x0D || op == 0x3D || op == 0xA9) {
        const std::uint16_t imm = Fetch16();
        const std::uint16_t ax = reg_[kAx];
        std::uint16_t result = op == 0x25   ? ax & imm
                               : op == 0x0D ? ax | imm
                               : op == 0x3D ? ax - imm
                                            : ax & imm;
        if (op == 0x25 || op == 0x0D) reg_[kAx] = result;
        SetZero(result == 0);
      } else if (op == 0x74 || op == 0x75) {
        const auto rel = static_cast<std::int8_t>(Fetch8());
        if ((op == 0x74) == Zero()) ip_ = static_cast<std::uint16_t>(ip_ + rel);
      } else if (op == 0xEB) {
        const auto rel = static_cast<std::int8_t>(Fetch8());
        ip_ = static_cast<std::uint16_t>(ip_ + rel);
      } else if (op == 0xE9) {
        const std::uint16_t rel = Fetch16();
        ip_ = static_cast<std::uint16_t>(ip_ + rel);
      } else if (op >= 0xB8 && op <= 0xBF) {
        reg_[op - 0xB8] = Fetch16();
      } else if (op >= 0xB0 && op <= 0xB7) {
        SetByte(op - 0xB0, Fetch8());
      } else if (op == 0xA0) {
        SetByte(0, memory_[Fetch16()]);
      } else if (op == 0xCD) {
        if (Fetch8() != pc::kDosInterrupt) return Fault(out, "an interrupt other than 21h");
        const std::uint8_t ah = reg_[kAx] >> 8;
        if (ah == pc::kDosFunctionDisplayString) {
          for (std::uint16_t p = reg_[kDx]; memory_[p] != '$'; ++p) out.printed += char(memory_[p]);
        } else if (ah == pc::kDosFunctionTerminate) {
          out.exit_status = reg_[kAx] & 0xFF;
          return out;
        } else {
          return Fault(out, "DOS function " + std::to_string(ah));
        }
      } else if (op == 0x66 && cpu_ == Cpu::k386) {
        out.handed_over = true;
        return out;
      } else {
        return Fault(out, "opcode " + std::to_string(op) + " at " + std::to_string(ip_ - 1));
      }
    }
    return Fault(out, "no end after 1000 instructions");
  }

 private:
  enum { kAx = 0, kCx = 1, kDx = 2, kBx = 3, kSp = 4 };
  static constexpr std::uint16_t kZero = 0x40;

  std::uint8_t Fetch8() { return memory_[ip_++]; }
  std::uint16_t Fetch16() {
    std::uint16_t lo = Fetch8();
    return static_cast<std::uint16_t>(lo | Fetch8() << 8);
  }
  void Push(std::uint16_t v) {
    reg_[kSp] = static_cast<std::uint16_t>(reg_[kSp] - 2);
    memory_[reg_[kSp]] = static_cast<std::uint8_t>(v);
    memory_[static_cast<std::uint16_t>(reg_[kSp] + 1)] = static_cast<std::uint8_t>(v >> 8);
  }
  std::uint16_t Pop() {
    std::uint16_t v = static_cast<std::uint16_t>(
        memory_[reg_[kSp]] | memory_[static_cast<std::uint16_t>(reg_[kSp] + 1)] << 8);
    reg_[kSp] = static_cast<std::uint16_t>(reg_[kSp] + 2);
    return v;
  }
  // The one difference that matters: FLAGS bits 12-15 read 1 on an 8086,
  // 0 on a 286 in real mode; a 386 keeps bits 12-14 (IOPL, NT), bit 15 is 0.
  void PopFlags(std::uint16_t v) {
    constexpr std::uint16_t kArithmetic = 0x0FD5;
    switch (cpu_) {
      case Cpu::k8086:
        flags_ = (v & kArithmetic) | 0xF002;
        break;
      case Cpu::k286:
        flags_ = (v & kArithmetic) | 0x0002;
        break;
      case Cpu::k386:
        flags_ = (v & (kArithmetic | 0x7000)) | 0x0002;
        break;
    }
  }
  void SetZero(bool z) { flags_ = z ? flags_ | kZero : flags_ & ~kZero; }
  bool Zero() const { return flags_ & kZero; }
  void SetByte(int r, std::uint8_t v) {  // AL CL DL BL AH CH DH BH
    std::uint16_t& w = reg_[r & 3];
    w = r < 4 ? (w & 0xFF00) | v : (w & 0x00FF) | v << 8;
  }
  Outcome& Fault(Outcome& out, const std::string& what) {
    out.fault = what;
    return out;
  }

  std::vector<std::uint8_t> memory_;
  std::uint16_t reg_[8] = {};
  std::uint16_t flags_ = 0;
  std::uint16_t ip_;
  Cpu cpu_;
};

std::uint16_t Word(const std::vector<std::uint8_t>& b, int at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

class GlyfExe : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = ReadBytes(DosTool("GLYF.EXE"));
    ASSERT_GT(file_.size(), 0x20u);
  }
  std::vector<std::uint8_t> Image() const { return {file_.begin() + 0x20, file_.end()}; }
  std::vector<std::uint8_t> file_;
};

TEST_F(GlyfExe, HeaderLoadsOneSegmentFromThePsp) {
  EXPECT_EQ(Word(file_, 0x00), 0x5A4D);              // "MZ"
  EXPECT_EQ(Word(file_, 0x02), file_.size() % 512);  // bytes in the last page
  EXPECT_EQ(Word(file_, 0x04), (file_.size() + 511) / 512);
  EXPECT_EQ(Word(file_, 0x06), 0);       // no relocations
  EXPECT_EQ(Word(file_, 0x08), 2);       // 32-byte header
  EXPECT_EQ(Word(file_, 0x0E), 0xFFF0);  // SS = CS = the PSP
  EXPECT_EQ(Word(file_, 0x16), 0xFFF0);
  EXPECT_EQ(Word(file_, 0x14), 0x100);  // IP
  // The stack ends inside the memory asked for, and all of it in 64 KB.
  const std::uint32_t image_end = 0x100 + (file_.size() - 0x20 + 15) / 16 * 16;
  const std::uint32_t memory_end = image_end + Word(file_, 0x0A) * 16u;
  EXPECT_LE(Word(file_, 0x10), memory_end);
  EXPECT_GT(Word(file_, 0x10), image_end);
  EXPECT_LE(memory_end, 0x10000u);
  EXPECT_EQ(Word(file_, 0x10) % 2, 0);
}

TEST_F(GlyfExe, OlderProcessorsAreToldAndRefused) {
  for (Cpu cpu : {Cpu::k8086, Cpu::k286}) {
    SCOPED_TRACE(cpu == Cpu::k8086 ? "8086" : "286");
    Outcome o = Interpreter(Image(), Word(file_, 0x14), Word(file_, 0x10), cpu).Run();
    EXPECT_EQ(o.fault, "");
    EXPECT_EQ(o.printed, "Glyphcaster needs an 80386 or later processor.\r\n");
    EXPECT_EQ(o.exit_status, app::kExitNeeds386);
    EXPECT_FALSE(o.handed_over);
  }
}

TEST_F(GlyfExe, A386GoesOnWithoutAWord) {
  Outcome o = Interpreter(Image(), Word(file_, 0x14), Word(file_, 0x10), Cpu::k386).Run();
  EXPECT_EQ(o.fault, "");
  EXPECT_TRUE(o.handed_over);
  EXPECT_EQ(o.printed, "");
  EXPECT_EQ(o.exit_status, -1);
}

}  // namespace
}  // namespace glyf::dos_testing

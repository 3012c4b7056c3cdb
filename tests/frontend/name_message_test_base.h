// A fresh simulated PC whose card is reset, and the bytes the program's own
// name message for a name puts on its MIDI OUT: the messages the status
// model reads back, made by the encoder glyf runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/name_message.h"
#include "midi/mpu401_uart.h"
#include "support/sim_fixture.h"

namespace frontend {

class NameMessageTest : public glyf::testing::SimTest {
 protected:
  std::vector<std::uint8_t> MessageFor(const std::string& name) {
    StopPortTrace();
    std::size_t start = midi_out().size();
    midi::PortSet ports{0x331, 0x331, 0x330};
    EXPECT_TRUE(midi::MpuReset(ports));
    EXPECT_TRUE(app::SendNameMessage(
        ports, base::TextView(name.data(), static_cast<std::uint16_t>(name.size()))));
    return {midi_out().begin() + static_cast<std::ptrdiff_t>(start), midi_out().end()};
  }
};

}  // namespace frontend

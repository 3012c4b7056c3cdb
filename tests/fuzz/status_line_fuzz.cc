// libFuzzer target for the status line below the PC's screen: whatever the
// destination's name, the names sent, the SysEx ID, the place in a list of
// names and the terminal's width, the line takes at most that many columns,
// the last name sent in it or not.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/delivery_log.h"
#include "frontend/text_columns.h"
#include "glyf/system/safe_text.h"
#include "tests/fuzz/name_message_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  auto reach = [&] { return static_cast<frontend::Reach>(in.ConsumeIntegralInRange<int>(0, 4)); };
  frontend::Destination destination;
  destination.name = glyf::SafeText(in.ConsumeRandomLengthString(200));
  destination.file = in.ConsumeBool();
  destination.why = glyf::SafeText(in.ConsumeRandomLengthString(60));
  destination.also_kept = glyf::SafeText(in.ConsumeRandomLengthString(100));
  frontend::DeliveryLog log(destination, reach());
  frontend::RunNotes notes;
  while (in.remaining_bytes() > 0) {
    int columns = in.ConsumeIntegralInRange<int>(0, 200);
    std::string line = log.StatusLine(columns, notes);
    if (frontend::ColumnsOf(line) > columns) std::abort();
    if (in.ConsumeBool()) {
      // Where a list is and the SysEx ID, which come before the rest.
      notes.device_id = in.ConsumeIntegralInRange<std::uint8_t>(0, 127);
      frontend::ListPlace place;
      place.size = in.ConsumeIntegralInRange<std::size_t>(1, 1000);
      place.next = in.ConsumeIntegralInRange<std::size_t>(0, place.size);
      place.sent = in.ConsumeIntegralInRange<std::size_t>(0, place.next);
      if (place.next < place.size) place.next_name = in.ConsumeRandomLengthString(16);
      for (char& c : place.next_name)
        c = static_cast<char>(' ' + static_cast<unsigned char>(c) % 94);
      notes.list = place;
    } else if (in.ConsumeBool()) {
      log.SetReach(reach());
    } else if (in.ConsumeBool()) {
      // A name sent, which the line shows and a narrow one cuts.
      std::string name = in.ConsumeRandomLengthString(16);
      for (char& c : name) c = static_cast<char>(' ' + static_cast<unsigned char>(c) % 94);
      log.Delivered(fuzz::NameMessage(name), reach());
    } else {
      std::vector<std::uint8_t> message =
          in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 800));
      log.Delivered(message, reach());
    }
  }
  return 0;
}

// libFuzzer target for the cutting of text to a terminal's width: the head
// and the tail of any safe text fit the columns, are a start and an end of
// it, and the whole text is kept when it fits.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/text_columns.h"
#include "glyf/system/safe_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  int columns = in.ConsumeIntegralInRange<int>(0, 100);
  std::string text = glyf::SafeText(in.ConsumeRemainingBytesAsString());
  std::string head = frontend::Head(text, columns);
  std::string tail = frontend::Tail(text, columns);
  if (frontend::ColumnsOf(head) > columns || frontend::ColumnsOf(tail) > columns) std::abort();
  if (!text.starts_with(head) || !text.ends_with(tail)) std::abort();
  if (frontend::ColumnsOf(text) <= columns && (head != text || tail != text)) std::abort();
  return 0;
}

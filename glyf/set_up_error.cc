#include "glyf/set_up_error.h"

#include "glyf/exit_status.h"
#include "glyf/system/safe_text.h"
#include "glyf/terminal/terminal_io.h"

namespace glyf {

GlyfEnd Fail(const GlyfIo& io, const Error& error) {
  const std::string& message = error.text;
  bool ended = !message.empty() && message.back() == '\n';  // a list of ports ends its lines
  WriteAll(io.err, SafeLines("glyf: " + message + (ended ? "" : "\n")));
  return {kExitSetUpError, 0};
}

}  // namespace glyf

// Keeps library chatter on stderr off the painted screen while it is shown:
// stderr goes to /dev/null when it is a terminal, and comes back on Restore.
#pragma once

namespace glyf {

class QuietStderr {
 public:
  explicit QuietStderr(int err);
  ~QuietStderr() { Restore(); }
  void Restore();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int err_;
  int saved_ = -1;
};

}  // namespace glyf

// A list of names typed into the name field one opening at a time, for
// glyf's --names and the page's list: each time the field opens, the next
// name's characters are typed into it as the user would type them, without
// Enter, for the user to check or edit and send with any send key; the
// list moves on when that name message goes out. The run (frontend/
// program_run) asks it at every key wait and tells it of every message the
// destination took, so glyf and the page share it as they share the run;
// the front end owns it, shows its place on the status line and may keep
// that place (the page does, across a reload).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontend/delivery_log.h"
#include "frontend/screen_view.h"
#include "pc/key_codes.h"

namespace frontend {

class NameListProgress {
 public:
  // The list's names (each one the field takes: frontend/name_list); next
  // and sent bring back a place kept from before.
  explicit NameListProgress(std::vector<std::string> names, std::size_t next = 0,
                            std::size_t sent = 0);

  // At a key wait: adds the next name's keys and returns true when the name
  // field has just opened, blank, with the cursor at its start. Just opened
  // means the first key wait with the cursor in the field since the list
  // began or since a name message went out, so a field the user cleared by
  // hand is not typed into again, and one the user's typed-ahead keys got
  // to first is left to them.
  bool TypeNext(const ScreenView& screen, std::vector<pc::KeyCode>& keys);

  // A message the destination took: a name message closes the field, which
  // opens again next; when the list had typed that name into it, the list
  // moves on to its next name.
  void Sent(std::span<const std::uint8_t> message);

  // For the status line and the summary.
  ListPlace Place() const;

  std::size_t next() const { return next_; }  // 0-based; size() once done
  std::size_t sent() const { return sent_; }
  std::size_t size() const { return names_.size(); }
  bool done() const { return next_ >= names_.size(); }
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::size_t next_ = 0;
  std::size_t sent_ = 0;
  bool opening_ = true;  // the field is yet to be seen since it last opened
  bool typed_ = false;   // the list typed the name now in the field
};

}  // namespace frontend

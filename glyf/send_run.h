// glyf --send: the program on the simulated PC with no terminal and no screen
// painted, its keys scripted as a user would type them (each name's
// characters and Enter, then Escape), so every name goes out as exactly the
// message the name field sends for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "glyf/glyf_outputs.h"
#include "glyf/glyf_run.h"
#include "glyf/options.h"
#include "glyf/system/result.h"
#include "pc/key_codes.h"

namespace glyf {

// Whether the field takes the name (frontend::NameRefusal, the program's
// own rule); an error says why it would refuse it, the name made safe to
// show.
Result<> CheckName(const std::string& name);

// The keys that type every name and Enter, then Escape.
std::vector<pc::KeyCode> SendKeys(const std::vector<std::string>& names);

// Runs the program with those keys; the names must all have been taken.
// Ending signals end it as they end the terminal run, report and all; a
// run that ended well but sent a name to no connected port ends with
// kExitSentToNoOne.
GlyfEnd SendNames(const Options& options, GlyfOutputs& outputs,
                  const std::function<void()>& program, const GlyfIo& io);

}  // namespace glyf

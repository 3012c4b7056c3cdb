// The end of a run of the program as glyf tells it: the end-of-run report on
// standard error, each line after "glyf: " and made safe for a terminal, and
// the status glyf exits with (1 for a fault of the simulated PC, 128+N for a
// signal, else the program's own).
#pragma once

#include <string>
#include <vector>

#include "frontend/program_run.h"
#include "glyf/glyf_run.h"

namespace glyf {

void SayEndOfRun(int fd, const std::vector<std::string>& lines);

GlyfEnd EndOf(const frontend::RunEnd& end);

}  // namespace glyf

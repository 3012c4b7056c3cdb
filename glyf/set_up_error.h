// glyf could not start (a bad option, no terminal, a port not found): the
// words on standard error after "glyf: ", and status 1.
#pragma once

#include <string>

#include "glyf/glyf_run.h"
#include "glyf/system/result.h"

namespace glyf {

GlyfEnd Fail(const GlyfIo& io, const Error& error);

}  // namespace glyf

// The program: one entry point that both builds call. It never returns; it
// ends through DOS with an exit status (app/exit_status.h).
#pragma once

namespace app {

[[noreturn]] void GlyfMain();

}  // namespace app

// GLYF.EXE: the program on the real machine.
#include "app/exit_status.h"
#include "app/glyf.h"
#include "dos/program.h"

extern "C" {
const char dos_needs_386_message[] = "Glyphcaster needs an 80386 or later processor.\r\n$";
const std::uint8_t dos_needs_386_status = app::kExitNeeds386;

void dos_program_main() {
  app::GlyfMain();
}
}

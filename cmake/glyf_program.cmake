# The program's sources and the flags it is compiled with for DOS: one home
# for both, included by the main build (GLYF.EXE, the freestanding check)
# and by the page's own emscripten build.
#
# GLYF_ROOT                 the top of the source tree
# GLYF_PROGRAM_SOURCES      the program code: app/, midi/, screen/
# GLYF_PROGRAM_HEADERS      base/'s headers, the program's header-only part
# GLYF_DOS_CXX_FLAGS        real-mode code for a 386, freestanding (no -Werror:
#                           each user adds it as GLYF_WERROR says)
get_filename_component(GLYF_ROOT ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)

file(GLOB GLYF_PROGRAM_SOURCES CONFIGURE_DEPENDS
  ${GLYF_ROOT}/app/*.cc ${GLYF_ROOT}/midi/*.cc ${GLYF_ROOT}/screen/*.cc)
file(GLOB GLYF_PROGRAM_HEADERS CONFIGURE_DEPENDS ${GLYF_ROOT}/base/*.h)

# -march=i386: later instructions (cmov, bswap) hang an emulated 386.
# -fno-tree-loop-distribute-patterns: loops stay loops, not memset calls.
set(GLYF_DOS_CXX_FLAGS
  -m16 -march=i386 -std=c++20 -Os -fomit-frame-pointer -ffreestanding -nostdlib
  -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-pic -fno-pie
  -fno-stack-protector -fcf-protection=none -fno-asynchronous-unwind-tables
  -fno-tree-loop-distribute-patterns -ffunction-sections -fdata-sections
  -Wall -Wextra -Wpedantic -I${GLYF_ROOT})

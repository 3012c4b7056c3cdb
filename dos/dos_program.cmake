# dos_program(NAME.EXE sources... [LINK_OPTIONS options...]): a DOS program
# from C++ and assembly sources, built with the system g++ and binutils as
# real-mode code for a 386 (g++ -m16), linked as one 64 KB segment behind an
# MZ header into ${DOS_PROGRAM_DIR}/NAME.EXE, with the start-up and pc/real,
# the real PC's pc/pc.h. Its target is dos_NAME_EXE (NAME.EXE made a C
# identifier) and its path DOS_NAME_EXE_PATH. dos/ builds GLYF.EXE with it,
# tests/dos the tools that run beside it in DOSBox.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/glyf_program.cmake)
find_program(DOS_CXX NAMES g++ REQUIRED)
find_program(DOS_AS NAMES as REQUIRED)
find_program(DOS_LD NAMES ld REQUIRED)
find_program(DOS_OBJCOPY NAMES objcopy REQUIRED)
find_program(DOS_OBJDUMP NAMES objdump REQUIRED)
find_program(DOS_NM NAMES nm REQUIRED)

set(DOS_CXX_FLAGS ${GLYF_DOS_CXX_FLAGS})
if(GLYF_WERROR)
  list(APPEND DOS_CXX_FLAGS -Werror)
endif()
set(DOS_FOLDER ${GLYF_ROOT}/dos)
set(DOS_SCRIPT ${DOS_FOLDER}/tiny.ld)
set(DOS_PROGRAM_DIR ${PROJECT_BINARY_DIR}/dos)
# Objects are the including folder's own: a custom command's output is seen
# by that folder's targets only.
set(DOS_OBJ_DIR ${CMAKE_CURRENT_BINARY_DIR}/obj)

# Compiles each source once in this folder, whichever programs use it; the
# object paths go into out_var.
function(dos_objects out_var)
  set(objects)
  foreach(src IN LISTS ARGN)
    file(RELATIVE_PATH rel ${GLYF_ROOT} ${src})
    set(obj ${DOS_OBJ_DIR}/${rel}.o)
    get_property(done DIRECTORY PROPERTY DOS_OBJECTS_MADE)
    if(NOT obj IN_LIST done)
      set_property(DIRECTORY APPEND PROPERTY DOS_OBJECTS_MADE ${obj})
      get_filename_component(dir ${obj} DIRECTORY)
      if(src MATCHES "\\.S$")
        add_custom_command(OUTPUT ${obj}
          COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
          COMMAND ${DOS_AS} --32 --fatal-warnings -o ${obj} ${src}
          DEPENDS ${src}
          COMMENT "DOS as ${rel}" VERBATIM)
      else()
        add_custom_command(OUTPUT ${obj}
          COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
          COMMAND ${DOS_CXX} ${DOS_CXX_FLAGS} -MD -MF ${obj}.d -c ${src} -o ${obj}
          DEPENDS ${src}
          DEPFILE ${obj}.d
          COMMENT "DOS g++ ${rel}" VERBATIM)
      endif()
    endif()
    list(APPEND objects ${obj})
  endforeach()
  set(${out_var} ${objects} PARENT_SCOPE)
endfunction()

# The start-up and pc/real, which every program gets, built by one target
# per folder, so that parallel builds do not make them twice.
file(GLOB DOS_REAL_PC_SOURCES CONFIGURE_DEPENDS ${GLYF_ROOT}/pc/real/*.cc)
dos_objects(DOS_RUNTIME_OBJECTS ${DOS_FOLDER}/start.S ${DOS_FOLDER}/runtime.cc
  ${DOS_REAL_PC_SOURCES})
file(RELATIVE_PATH dos_folder_here ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
string(MAKE_C_IDENTIFIER "dos_runtime_${dos_folder_here}" DOS_RUNTIME_TARGET)
add_custom_target(${DOS_RUNTIME_TARGET} DEPENDS ${DOS_RUNTIME_OBJECTS})

# Links, refuses opcodes a 386 lacks, cuts the image out of the ELF file and
# reports its size and memory.
function(dos_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK_OPTIONS")
  dos_objects(own ${arg_UNPARSED_ARGUMENTS})
  set(objects ${DOS_RUNTIME_OBJECTS} ${own})
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${name}.elf)
  set(exe ${DOS_PROGRAM_DIR}/${name})
  add_custom_command(OUTPUT ${exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_PROGRAM_DIR}
    COMMAND ${DOS_LD} -m elf_i386 -T ${DOS_SCRIPT} --gc-sections --orphan-handling=error
            --no-warn-rwx-segments ${arg_LINK_OPTIONS} -Map=${elf}.map -o ${elf} ${objects}
    COMMAND ${CMAKE_COMMAND} -E env NM=${DOS_NM}
            ${DOS_FOLDER}/check_opcodes.sh ${DOS_OBJDUMP} ${elf}
    COMMAND ${DOS_OBJCOPY} -O binary ${elf} ${exe}
    COMMAND ${DOS_FOLDER}/image_report.sh ${exe}
    DEPENDS ${objects} ${DOS_SCRIPT} ${DOS_FOLDER}/check_opcodes.sh
    COMMENT "DOS link ${name}" VERBATIM)
  string(MAKE_C_IDENTIFIER ${name} target)
  add_custom_target(dos_${target} ALL DEPENDS ${exe})
  add_dependencies(dos_${target} ${DOS_RUNTIME_TARGET})
  set(DOS_${target}_PATH ${exe} CACHE INTERNAL "")
endfunction()

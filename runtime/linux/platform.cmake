# The Linux build (x86-64, 64-bit and 32-bit ARM, 64-bit RISC-V): what it
# differs in.  Included by CMakeLists.txt before the layers; its functions
# are called by runtime/CMakeLists.txt (velmok_platform_runtime) and
# converter/CMakeLists.txt (velmok_platform_link, velmok_platform_programs).
set(velmok_linux_dir "${CMAKE_CURRENT_LIST_DIR}")
include(${velmok_linux_dir}/hardening.cmake)
include(${velmok_linux_dir}/portable.cmake)
include(${velmok_linux_dir}/symbols.cmake)
include(${PROJECT_SOURCE_DIR}/runtime/elf/elf_trace.cmake)

# velmok_platform_runtime(target): the run time's files of Linux (the error
# texts and the command shell), the descriptors of a POSIX C library, GCC's decimal conversions, and the
# stack trace of an ELF program (runtime/elf/), which reads the program's
# line information with GCC's libbacktrace.  In this order: the objects'
# order is the programs' layout.
function(velmok_platform_runtime target)
  set(runtime "${PROJECT_SOURCE_DIR}/runtime")
  target_sources(${target} PRIVATE ${velmok_linux_dir}/error_text.cpp ${velmok_linux_dir}/command.cpp)
  velmok_elf_trace(${target})
  target_sources(${target} PRIVATE ${runtime}/posix/descriptors.cpp ${runtime}/libstdcxx/decimal_conversion.cpp)
  velmok_line_information_trace(${target})
endfunction()

# velmok_platform_link(program objects...): what every program made of
# velmok's objects gets: a symbol table of those objects only.
function(velmok_platform_link program)
  velmok_program_symbols(${program} ${ARGN})
endfunction()

# velmok_platform_programs(): velmok, linked dynamically with the C
# library, as a program built on its system is (make run, make install);
# and velmok-portable, the same objects as one static position-independent
# executable, which needs no shared library: the program of the tarballs
# and the Debian packages, for any Linux of its architecture, and the one
# that the end-to-end suites run.  The sanitizer builds have velmok only,
# since the sanitizers' run time is not linked statically.
function(velmok_platform_programs)
  add_executable(velmok)
  set_target_properties(velmok PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  velmok_link_program_objects(velmok)
  # The C++ library and GCC's support library go into the program itself:
  # resolving their symbols at every start would take the dynamic loader
  # longer than a whole pass of the dialogue.
  target_link_options(velmok PRIVATE -static-libstdc++ -static-libgcc)
  # The C++ library's decimal conversions ask for the rounding mode, and
  # fegetround and fesetround live in the maths library: loading its shared
  # object would resolve dozens of indirect functions and add a fifth of
  # the start-up's page faults for two tiny calls.  They come from the static
  # library instead, and a shared library nothing uses is not kept.
  target_link_options(velmok PRIVATE -Wl,--as-needed -Wl,--undefined=fegetround,--undefined=fesetround
                      -Wl,--push-state,-Bstatic,-lm,--pop-state)
  velmok_relink_with_toolchain_libraries(velmok)
  if(VELMOK_SANITIZE)
    return()
  endif()
  add_executable(velmok-portable)
  set_target_properties(velmok-portable PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  velmok_link_program_objects(velmok-portable)
  velmok_link_portable(velmok-portable)
endfunction()

# The stack trace of a program in ELF, for any platform whose programs are
# ELF files with GCC's unwinder and GCC's libbacktrace (Linux).
#
# velmok_elf_trace(target): stack_trace.cpp, the frames from the unwinder
# named and placed by libbacktrace from the program's own line information
# (its state made by the first trace and kept), and trace_sort.cpp, which
# sorts libbacktrace's tables; GCC's libbacktrace itself, and the two link
# options through which the trace reaches into it.
function(velmok_elf_trace target)
  set(elf "${PROJECT_SOURCE_DIR}/runtime/elf")
  target_sources(${target} PRIVATE ${elf}/stack_trace.cpp ${elf}/trace_sort.cpp)
  # libbacktrace comes with GCC itself (libgcc-<major>-dev): its header in GCC's
  # own include directory, the static library beside it.  A clang build
  # (the fuzzing one) asks GCC where they are, and looks for the header
  # after its own include directories.
  set(gcc "${CMAKE_CXX_COMPILER}")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    find_program(VELMOK_GCC NAMES g++-12 g++ REQUIRED)
    set(gcc "${VELMOK_GCC}")
    execute_process(COMMAND ${gcc} -print-file-name=include OUTPUT_VARIABLE gcc_include OUTPUT_STRIP_TRAILING_WHITESPACE)
    target_compile_options(${target} PRIVATE -idirafter "${gcc_include}")
  endif()
  execute_process(COMMAND ${gcc} -print-file-name=libbacktrace.a
                  OUTPUT_VARIABLE VELMOK_LIBBACKTRACE OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${VELMOK_LIBBACKTRACE}" OR NOT EXISTS "${VELMOK_LIBBACKTRACE}")
    # Debian's package of it is named for GCC's major version: the one of
    # the compiler that was asked.
    execute_process(COMMAND ${gcc} -dumpversion OUTPUT_VARIABLE gcc_version OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REGEX REPLACE "[.].*" "" gcc_major "${gcc_version}")
    message(FATAL_ERROR "libbacktrace.a not found beside ${gcc} (Debian package libgcc-${gcc_major}-dev, "
                        "or libgcc-${gcc_major}-dev-<architecture>-cross for a cross compiler)")
  endif()
  target_link_libraries(${target} PUBLIC "${VELMOK_LIBBACKTRACE}")
  # The trace reads the program's own line information only: libbacktrace's
  # questions for the loaded modules go through stack_trace.cpp.
  target_link_options(${target} INTERFACE "LINKER:--wrap=dl_iterate_phdr")
  # Its tables are sorted by trace_sort.cpp.
  target_link_options(${target} INTERFACE "LINKER:--wrap=backtrace_qsort")
endfunction()

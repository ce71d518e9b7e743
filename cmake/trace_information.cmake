# What the shipped programs carry for the stack trace of a diagnostic, and
# no more.  The first trace of a process reads the program's symbol table
# and sorts it, reads the abbreviations of every compile unit that has
# debug information, and the line and function tables of each unit that it
# looks a frame up in: the full debug information of every unit and the
# symbols of the C and C++ libraries linked in made that the slowest part
# of an error termination.  Only the optimised builds are trimmed: the
# debug builds, the sanitizer and fuzzing builds and the tests' own code
# keep everything for a debugger.
set(velmok_trimmed "$<AND:${velmok_optimised},$<NOT:$<BOOL:${VELMOK_SANITIZE}>>>")
# On Linux every object records the options it was compiled with
# (.GCC.command.line), also one without debug information, whose compile
# unit cannot record them: the hardening test reads them there.
set(velmok_recorded_options "$<$<AND:${velmok_trimmed},$<NOT:$<PLATFORM_ID:Windows,Emscripten>>>:-frecord-gcc-switches>")
# Function names, the calls inlined into them and the line tables, without
# types, variables and columns, which no trace shows.
set(velmok_trace_lines "$<${velmok_trimmed}:-g1;-gno-column-info>;${velmok_recorded_options}")

# velmok_trace_information(PROGRAM targets... RUN_TIME targets...): the
# objects of the program's own routines carry the line information of
# velmok_trace_lines; those of the run time carry none, since the trace
# tells the run time's frames by their symbols and leaves them out.  The
# one exception, runtime/line_information_probe.cpp, which the trace looks
# up to tell whether the program has line information at all, takes
# velmok_trace_lines as a property of its own (runtime/CMakeLists.txt).
function(velmok_trace_information)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "PROGRAM;RUN_TIME")
  foreach(target IN LISTS arg_PROGRAM)
    target_compile_options(${target} PRIVATE "${velmok_trace_lines}")
  endforeach()
  foreach(target IN LISTS arg_RUN_TIME)
    target_compile_options(${target} PRIVATE "$<${velmok_trimmed}:-g0>;${velmok_recorded_options}")
  endforeach()
endfunction()

# velmok_program_symbols(program objects...): the symbol table of the Linux
# program `program` names the functions and data of the object libraries
# `objects` only, not those of the C and C++ libraries linked in, which the
# trace never names: it names frames from the line information, and takes
# a frame's symbol only to tell the run time's own frames.
function(velmok_program_symbols program)
  if(VELMOK_SANITIZE OR VELMOK_FUZZ)
    return()
  endif()
  set(list "${CMAKE_CURRENT_BINARY_DIR}/${program}-symbols.txt")
  set(objects "")
  foreach(library IN LISTS ARGN)
    list(APPEND objects "$<TARGET_OBJECTS:${library}>")
  endforeach()
  add_custom_command(OUTPUT "${list}"
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOUTPUT=${list} -P ${PROJECT_SOURCE_DIR}/cmake/list_symbols.cmake
            ${objects}
    DEPENDS ${objects} ${PROJECT_SOURCE_DIR}/cmake/list_symbols.cmake
    COMMAND_EXPAND_LISTS VERBATIM
    COMMENT "Listing the symbols that ${program} keeps")
  target_sources(${program} PRIVATE "${list}")
  target_link_options(${program} PRIVATE "$<${velmok_trimmed}:LINKER:--retain-symbols-file=${list}>")
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS "${list}")
endfunction()

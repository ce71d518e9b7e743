# What the shipped programs carry for the stack trace of a diagnostic, and
# no more.  The first trace of a process reads the program's symbol table
# and sorts it, reads the abbreviations of every compile unit that has
# debug information, and the line and function tables of each unit that it
# looks a frame up in: the full debug information of every unit and the
# symbols of the C and C++ libraries linked in would make that the slowest
# part of an error termination.  Only the optimised builds are trimmed: the
# debug builds, the sanitizer and fuzzing builds and the tests' own code
# keep everything for a debugger.
set(velmok_trimmed "$<AND:${velmok_optimised},$<NOT:$<BOOL:${VELMOK_SANITIZE}>>>")
# Function names, the calls inlined into them and the line tables, without
# types, variables and columns, which no trace shows.
set(velmok_trace_lines "$<${velmok_trimmed}:-g1;-gno-column-info>")

# velmok_trace_information(PROGRAM targets... RUN_TIME targets...): the
# objects of the program's own routines carry the line information of
# velmok_trace_lines; those of the run time carry none, since the trace
# tells the run time's frames by their symbols and leaves them out.  The
# one exception, runtime/libbacktrace/line_information_probe.cpp, which
# the trace looks up to tell whether the program has line information at
# all, takes velmok_trace_lines as a property of its own
# (velmok_line_information_trace, below).
function(velmok_trace_information)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "PROGRAM;RUN_TIME")
  foreach(target IN LISTS arg_PROGRAM)
    target_compile_options(${target} PRIVATE "${velmok_trace_lines}")
  endforeach()
  foreach(target IN LISTS arg_RUN_TIME)
    target_compile_options(${target} PRIVATE "$<${velmok_trimmed}:-g0>")
  endforeach()
endfunction()

# velmok_line_information_trace(target): the run time's part of a trace that
# libbacktrace reads from the line information (runtime/libbacktrace/), for
# the platforms whose trace is made so: the trace writer, and the code that
# the trace looks up to tell whether the program carries line information,
# which keeps its own where the run time has none.
function(velmok_line_information_trace target)
  set(files "${PROJECT_SOURCE_DIR}/runtime/libbacktrace")
  target_sources(${target} PRIVATE ${files}/trace_writer.cpp ${files}/line_information_probe.cpp)
  set_source_files_properties(${files}/line_information_probe.cpp PROPERTIES COMPILE_OPTIONS "${velmok_trace_lines}")
endfunction()

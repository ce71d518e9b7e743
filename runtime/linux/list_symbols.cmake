# cmake -DNM=nm -DOUTPUT=file -P list_symbols.cmake objects...: writes the
# names of the symbols that the objects define, one a line, for the
# linker's --retain-symbols-file.
set(objects "")
foreach(i RANGE 1 ${CMAKE_ARGC})
  if(i LESS CMAKE_ARGC AND "${CMAKE_ARGV${i}}" MATCHES "\\.(o|obj)$")
    list(APPEND objects "${CMAKE_ARGV${i}}")
  endif()
endforeach()
execute_process(COMMAND ${NM} --defined-only --format=posix ${objects}
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${objects}")
endif()
string(REGEX MATCHALL "(^|\n)[^ \n:]+ [A-Za-z] " lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^\n?([^ ]+) .*" "\\1" name "${line}")
  # The assembler's local labels (.LC0) name no function.
  if(NOT name MATCHES "^\\.L")
    list(APPEND names "${name}")
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
list(JOIN names "\n" text)
file(WRITE "${OUTPUT}" "${text}\n")

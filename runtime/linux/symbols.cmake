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
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOUTPUT=${list} -P ${velmok_linux_dir}/list_symbols.cmake
            ${objects}
    DEPENDS ${objects} ${velmok_linux_dir}/list_symbols.cmake
    COMMAND_EXPAND_LISTS VERBATIM
    COMMENT "Listing the symbols that ${program} keeps")
  target_sources(${program} PRIVATE "${list}")
  target_link_options(${program} PRIVATE "$<${velmok_trimmed}:LINKER:--retain-symbols-file=${list}>")
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS "${list}")
endfunction()

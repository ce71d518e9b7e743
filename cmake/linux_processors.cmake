# The processors of the Linux builds, from their table linux_processors.txt
# beside this file, whose header says what each column holds: one list per
# column, velmok_linux_processors_<column>, with the values of a row at the
# same index in each; the presets of the cross builds (the rows with an
# emulator), velmok_linux_cross_presets, and for each the cache variable
# VELMOK_<PRESET>_DIR, the build tree whose programs the tests also run
# under qemu.  A row with too few columns stops the configuration.
set(velmok_linux_processor_table "${CMAKE_CURRENT_LIST_DIR}/linux_processors.txt")
set(velmok_linux_processor_columns preset processor debian triplet qemu kernel machine title)
# A change of the table configures the build again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${velmok_linux_processor_table}")
function(velmok_read_linux_processors)
  file(STRINGS "${velmok_linux_processor_table}" rows REGEX "^[^#]")
  foreach(column IN LISTS velmok_linux_processor_columns)
    set(velmok_linux_processors_${column} "")
  endforeach()
  set(velmok_linux_cross_presets "")
  # Each column but the last a word and its blanks.
  list(LENGTH velmok_linux_processor_columns count)
  math(EXPR count "${count} - 1")
  string(REPEAT "([^ \t]+)[ \t]+" ${count} words)
  foreach(row IN LISTS rows)
    if(NOT row MATCHES "^${words}([^ \t].*)$")
      list(JOIN velmok_linux_processor_columns " " columns)
      message(FATAL_ERROR "${velmok_linux_processor_table}: a row has the columns ${columns}, "
                          "the last one the rest of the line: ${row}")
    endif()
    set(index 0)
    foreach(column IN LISTS velmok_linux_processor_columns)
      math(EXPR index "${index} + 1")
      list(APPEND velmok_linux_processors_${column} "${CMAKE_MATCH_${index}}")
    endforeach()
    if(NOT CMAKE_MATCH_5 STREQUAL "-")
      list(APPEND velmok_linux_cross_presets "${CMAKE_MATCH_1}")
      string(TOUPPER "VELMOK_${CMAKE_MATCH_1}_DIR" tree)
      set(${tree} "" CACHE PATH "Build tree of the Linux ${CMAKE_MATCH_8} build whose programs the tests also run under qemu")
    endif()
  endforeach()
  foreach(column IN LISTS velmok_linux_processor_columns)
    set(velmok_linux_processors_${column} "${velmok_linux_processors_${column}}" PARENT_SCOPE)
  endforeach()
  set(velmok_linux_cross_presets "${velmok_linux_cross_presets}" PARENT_SCOPE)
endfunction()
velmok_read_linux_processors()

# velmok_linux_processor(preset prefix): the row of the preset, each column
# as <prefix>_<column> in the caller's scope, and <prefix>_tree, the build
# tree whose programs this build's tests run: this one for the native build,
# VELMOK_<PRESET>_DIR for a cross build (empty when not given).
function(velmok_linux_processor preset prefix)
  list(FIND velmok_linux_processors_preset "${preset}" index)
  if(index LESS 0)
    message(FATAL_ERROR "${velmok_linux_processor_table} has no row for the preset ${preset}")
  endif()
  foreach(column IN LISTS velmok_linux_processor_columns)
    list(GET velmok_linux_processors_${column} ${index} value)
    set(${prefix}_${column} "${value}" PARENT_SCOPE)
  endforeach()
  list(GET velmok_linux_processors_qemu ${index} qemu)
  if(qemu STREQUAL "-")
    set(${prefix}_tree "${PROJECT_BINARY_DIR}" PARENT_SCOPE)
  else()
    string(TOUPPER "VELMOK_${preset}_DIR" tree)
    set(${prefix}_tree "${${tree}}" PARENT_SCOPE)
  endif()
endfunction()

# velmok_linux_processor_of_build(prefix): the same for the row of this
# build's processor, the one whose triplet is that of the compiler's C
# library (CMAKE_LIBRARY_ARCHITECTURE); <prefix>_preset is empty where no
# row has it.
macro(velmok_linux_processor_of_build prefix)
  list(FIND velmok_linux_processors_triplet "${CMAKE_LIBRARY_ARCHITECTURE}" velmok_index)
  set(${prefix}_preset "")
  if(velmok_index GREATER_EQUAL 0)
    list(GET velmok_linux_processors_preset ${velmok_index} velmok_preset)
    velmok_linux_processor(${velmok_preset} ${prefix})
  endif()
endmacro()

# velmok_link_portable(target): links a program of this build as a static
# position-independent executable, which needs no shared library and no
# dynamic loader and so runs on any Linux of its architecture.  The objects
# are the same as those of the dynamically linked programs: the compiler
# makes position-independent code by default.  Where the C library has no
# start file for a static PIE (rcrt1.o: Debian builds none for armhf, nor
# Debian 12 for riscv64), the program is static at a fixed address
# (-static), as position-independent as its C library allows.
#
# -static-pie alone: it brings the C++ library and GCC's support library in
# statically by itself.  Adding -static-libstdc++ -static-libgcc to it links,
# without a word, a program that needs libc.so.6 and has no interpreter to
# load it, and that crashes at start.
function(velmok_link_portable target)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=rcrt1.o
                  OUTPUT_VARIABLE start_file OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${start_file}" AND EXISTS "${start_file}")
    target_link_options(${target} PRIVATE -static-pie)
  else()
    target_link_options(${target} PRIVATE -static)
  endif()
  velmok_relink_with_toolchain_libraries(${target})
endfunction()

# velmok_relink_with_toolchain_libraries(target): the target is linked
# again when a static library of the toolchain that it carries changes (the
# C library, the C++ library, GCC's support library: an update of libc6-dev,
# say), which CMake does not know of by itself.
function(velmok_relink_with_toolchain_libraries target)
  foreach(library libc.a libstdc++.a libgcc.a libgcc_eh.a)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${path}")
    endif()
  endforeach()
endfunction()

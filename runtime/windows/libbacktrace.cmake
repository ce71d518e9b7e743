# libbacktrace for the Windows build: the same library as the Linux build's
# (GCC 12.2's), compiled with the cross compiler from the GCC sources that
# Debian ships in the package gcc-12-source.  Only its few files are taken
# out of the source tarball, once, into the build tree.
#
# Its files are compiled here with a fixed configuration header instead of
# running its own configure script: the tarball is pinned by its checksum,
# so what configure would find for x86_64-w64-mingw32 does not change, and
# the cross compiler, its flags and the dependencies stay CMake's own.

set(VELMOK_GCC_SOURCE_TARBALL "/usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz"
    CACHE FILEPATH "GCC 12.2 source tarball of Debian's package gcc-12-source, whose libbacktrace the Windows build uses")
set(VELMOK_GCC_SOURCE_SHA256 "50c63ff82919323c25fbbb4a9eae259edc974118a0fb30c905190cb782ec11c2")

set(tree "gcc-12.2.0")
set(library_sources alloc.c atomic.c backtrace.c dwarf.c fileline.c pecoff.c posix.c print.c read.c simple.c sort.c
                    state.c)
set(wanted "${tree}/libbacktrace/backtrace.h" "${tree}/libbacktrace/internal.h")
foreach(file ${library_sources})
  list(APPEND wanted "${tree}/libbacktrace/${file}")
endforeach()
# What dwarf.c includes from GCC's shared headers.
foreach(file ansidecl.h dwarf2.def dwarf2.h filenames.h hashtab.h)
  list(APPEND wanted "${tree}/include/${file}")
endforeach()

set(source_dir "${PROJECT_BINARY_DIR}/gcc-source")
set(stamp "${source_dir}/extracted-${VELMOK_GCC_SOURCE_SHA256}")
if(NOT EXISTS "${stamp}")
  if(NOT EXISTS "${VELMOK_GCC_SOURCE_TARBALL}")
    message(FATAL_ERROR "${VELMOK_GCC_SOURCE_TARBALL} is missing: the Windows build compiles libbacktrace from it "
                        "(Debian package gcc-12-source; tools/install-deps check installs it)")
  endif()
  file(SHA256 "${VELMOK_GCC_SOURCE_TARBALL}" actual)
  if(NOT actual STREQUAL VELMOK_GCC_SOURCE_SHA256)
    message(FATAL_ERROR "${VELMOK_GCC_SOURCE_TARBALL} is not the GCC 12.2.0 source tarball that this build expects: "
                        "SHA-256 ${actual}, expected ${VELMOK_GCC_SOURCE_SHA256}")
  endif()
  message(STATUS "Extracting libbacktrace from ${VELMOK_GCC_SOURCE_TARBALL}")
  file(REMOVE_RECURSE "${source_dir}")
  file(ARCHIVE_EXTRACT INPUT "${VELMOK_GCC_SOURCE_TARBALL}" DESTINATION "${source_dir}" PATTERNS ${wanted})
  foreach(file ${wanted})
    if(NOT EXISTS "${source_dir}/${file}")
      message(FATAL_ERROR "${VELMOK_GCC_SOURCE_TARBALL} holds no ${file}")
    endif()
  endforeach()
  file(TOUCH "${stamp}")
endif()

set(library_dir "${source_dir}/${tree}/libbacktrace")
list(TRANSFORM library_sources PREPEND "${library_dir}/")
add_library(velmok_libbacktrace STATIC ${library_sources})
target_include_directories(velmok_libbacktrace
  PUBLIC "${library_dir}" "${CMAKE_CURRENT_LIST_DIR}/libbacktrace/include"
  PRIVATE "${CMAKE_CURRENT_LIST_DIR}/libbacktrace" "${source_dir}/${tree}/include")
target_compile_definitions(velmok_libbacktrace PRIVATE HAVE_CONFIG_H)
# As libbacktrace's own build compiles it; it is not our code to warn about.
target_compile_options(velmok_libbacktrace PRIVATE -funwind-tables -w)

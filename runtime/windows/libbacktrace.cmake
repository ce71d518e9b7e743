# libbacktrace for the Windows build: the same library as the Linux build's
# (GCC's), compiled with the cross compiler from the GCC 12 sources that
# Debian ships in the package gcc-12-source: GCC 12.2 in Debian 12, 12.4 in
# Debian 13.  Only its few files are taken out of the source tarball, once,
# into the build tree.
#
# Its files are compiled here with a fixed configuration header instead of
# running its own configure script: each tarball is pinned by its checksum,
# so what configure would find for the Windows targets does not change, and
# the cross compiler, its flags and the dependencies stay CMake's own.

# The tarballs known, one a line: "FILE SHA-256 TREE".  The first that the
# system has is taken, or the one that VELMOK_GCC_SOURCE_TARBALL names.
set(velmok_gcc_sources
  "/usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz 50c63ff82919323c25fbbb4a9eae259edc974118a0fb30c905190cb782ec11c2 gcc-12.2.0"
  "/usr/src/gcc-12/gcc-12.4.0-dfsg.tar.xz c33d4a372b929f2fdc952978a6f1455aac60348d717d24ef71c2af8f788d0f08 gcc-12.4.0")
set(VELMOK_GCC_SOURCE_TARBALL "" CACHE FILEPATH
    "GCC source tarball whose libbacktrace the Windows build uses (one of runtime/windows/libbacktrace.cmake's; empty: the first installed)")
set(tree "")
foreach(known IN LISTS velmok_gcc_sources)
  string(REPLACE " " ";" known "${known}")
  list(GET known 0 tarball)
  if(VELMOK_GCC_SOURCE_TARBALL STREQUAL tarball OR (NOT VELMOK_GCC_SOURCE_TARBALL AND EXISTS "${tarball}"))
    list(GET known 1 tarball_sha256)
    list(GET known 2 tree)
    break()
  endif()
endforeach()
if(NOT tree)
  message(FATAL_ERROR "No GCC 12 source tarball that the Windows build knows is installed (Debian package "
                      "gcc-12-source; tools/install-deps package installs it): runtime/windows/libbacktrace.cmake "
                      "lists them with their checksums")
endif()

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
set(stamp "${source_dir}/extracted-${tarball_sha256}")
if(NOT EXISTS "${stamp}")
  if(NOT EXISTS "${tarball}")
    message(FATAL_ERROR "${tarball} is missing: the Windows build compiles libbacktrace from it "
                        "(Debian package gcc-12-source; tools/install-deps package installs it)")
  endif()
  file(SHA256 "${tarball}" actual)
  if(NOT actual STREQUAL tarball_sha256)
    message(FATAL_ERROR "${tarball} is not the ${tree} source tarball that this build expects: "
                        "SHA-256 ${actual}, expected ${tarball_sha256}")
  endif()
  message(STATUS "Extracting libbacktrace from ${tarball}")
  file(REMOVE_RECURSE "${source_dir}")
  file(ARCHIVE_EXTRACT INPUT "${tarball}" DESTINATION "${source_dir}" PATTERNS ${wanted})
  foreach(file ${wanted})
    if(NOT EXISTS "${source_dir}/${file}")
      message(FATAL_ERROR "${tarball} holds no ${file}")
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

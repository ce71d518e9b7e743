# GCC's libbacktrace for a platform whose cross compiler comes without it
# (Windows): the same library as the Linux build's, compiled with the
# build's compiler from the GCC 12 sources that Debian ships in the package
# gcc-12-source: GCC 12.2 in Debian 12, 12.4 in Debian 13.  Only its few
# files are taken out of the source tarball, once, into the build tree.
#
# Its files are compiled with the platform's fixed configuration header
# instead of running its own configure script: each tarball is pinned by its
# checksum, so what configure would find for the platform's target does not
# change, and the cross compiler, its flags and the dependencies stay
# CMake's own.

# velmok_libbacktrace_from_gcc(library reader configuration): the static
# library `library`, with `reader` the source file of libbacktrace that
# reads the platform's executables (pecoff.c for PE), and `configuration`
# the platform's folder with libbacktrace's config.h and
# backtrace-supported.h, and in its include/ the headers that backtrace.h
# includes there.
function(velmok_libbacktrace_from_gcc library reader configuration)
  # The tarballs known, one a line: "FILE SHA-256 TREE".  The first that the
  # system has is taken, or the one that VELMOK_GCC_SOURCE_TARBALL names.
  set(gcc_sources
    "/usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz 50c63ff82919323c25fbbb4a9eae259edc974118a0fb30c905190cb782ec11c2 gcc-12.2.0"
    "/usr/src/gcc-12/gcc-12.4.0-dfsg.tar.xz c33d4a372b929f2fdc952978a6f1455aac60348d717d24ef71c2af8f788d0f08 gcc-12.4.0")
  set(VELMOK_GCC_SOURCE_TARBALL "" CACHE FILEPATH
      "GCC source tarball whose libbacktrace the build compiles (one of runtime/libbacktrace_from_gcc/libbacktrace_from_gcc.cmake's; empty: the first installed)")
  set(tree "")
  foreach(known IN LISTS gcc_sources)
    string(REPLACE " " ";" known "${known}")
    list(GET known 0 tarball)
    if(VELMOK_GCC_SOURCE_TARBALL STREQUAL tarball OR (NOT VELMOK_GCC_SOURCE_TARBALL AND EXISTS "${tarball}"))
      list(GET known 1 tarball_sha256)
      list(GET known 2 tree)
      break()
    endif()
  endforeach()
  if(NOT tree)
    message(FATAL_ERROR "No GCC 12 source tarball that the build knows is installed (Debian package "
                        "gcc-12-source; tools/install-deps package installs it): "
                        "runtime/libbacktrace_from_gcc/libbacktrace_from_gcc.cmake lists them with their checksums")
  endif()

  set(library_sources alloc.c atomic.c backtrace.c dwarf.c fileline.c ${reader} posix.c print.c read.c simple.c
                      sort.c state.c)
  list(SORT library_sources)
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
      message(FATAL_ERROR "${tarball} is missing: the build compiles libbacktrace from it "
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
  add_library(${library} STATIC ${library_sources})
  target_include_directories(${library}
    PUBLIC "${library_dir}" "${configuration}/include"
    PRIVATE "${configuration}" "${source_dir}/${tree}/include")
  target_compile_definitions(${library} PRIVATE HAVE_CONFIG_H)
  # As libbacktrace's own build compiles it; it is not our code to warn about.
  target_compile_options(${library} PRIVATE -funwind-tables -w)
endfunction()

# The packages of the Linux build: a Debian package and a tarball
# (debian.cmake, tarball.cmake), both with velmok-portable; make install
# installs velmok, linked with the system's own C library.
# The libraries linked into the programs are those of the toolchain that
# builds them: GCC's libbacktrace, and the GNU C Library of the compiler's
# headers (2.36 in Debian 12, 2.41 in Debian 13), named with the Debian
# release that built it.
string(REGEX MATCH "^[0-9]+" velmok_gcc_major "${CMAKE_CXX_COMPILER_VERSION}")
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dM -E -x c++ -include features.h /dev/null
                OUTPUT_VARIABLE velmok_defines RESULT_VARIABLE failed)
string(REGEX MATCH "#define __GLIBC__ ([0-9]+)" matched "${velmok_defines}")
set(velmok_glibc_version "${CMAKE_MATCH_1}")
string(REGEX MATCH "#define __GLIBC_MINOR__ ([0-9]+)" matched "${velmok_defines}")
if(failed OR NOT velmok_glibc_version OR NOT matched)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} names no GNU C Library in its headers (features.h)")
endif()
string(APPEND velmok_glibc_version ".${CMAKE_MATCH_1}")
set(velmok_glibc "the GNU C Library ${velmok_glibc_version}")
set(velmok_glibc_as_built "${velmok_glibc}")
if(EXISTS /etc/debian_version)
  file(STRINGS /etc/debian_version debian_version LIMIT_COUNT 1)
  if(debian_version MATCHES "^([0-9]+)")
    set(velmok_glibc "${velmok_glibc} of Debian ${CMAKE_MATCH_1}")
    set(velmok_glibc_as_built "${velmok_glibc_as_built} as Debian ${CMAKE_MATCH_1} builds it")
  endif()
endif()
velmok_notice(VELMOK_NOTICES libbacktrace "from GCC ${velmok_gcc_major}: the stack traces of the diagnostics")
# Where the GNU C Library's source is, and how to link velmok with another
# version of it, as its licence asks of a program that carries it.
set(velmok_glibc_source [[its source is that of Debian's source package glibc
(https://sources.debian.org/src/glibc/). The complete source of velmok is
free under the MIT licence: to link velmok with another version of the
library, build it from its source as its CONTRIBUTING.md describes.]])
# velmok_install_linux(program notices options...): the program as
# bin/velmok, its manual pages, the read-me files, the changelog, the
# licence and the file of notices `notices`, in the usual tree under the
# prefix; the options (COMPONENT ...) go to every rule.
function(velmok_install_linux program notices)
  install(PROGRAMS "$<TARGET_FILE:${program}>" DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME velmok ${ARGN})
  install(FILES "${PROJECT_BINARY_DIR}/doc/velmok.1" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 ${ARGN})
  install(FILES "${PROJECT_BINARY_DIR}/doc/ru/velmok.1" DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1 ${ARGN})
  install(FILES
    "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/README.ru.md"
    "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${PROJECT_SOURCE_DIR}/LICENSE" "${notices}"
    DESTINATION ${CMAKE_INSTALL_DOCDIR} ${ARGN})
endfunction()
set(VELMOK_PORTABLE_NOTICES "${VELMOK_NOTICES}")
velmok_notice(VELMOK_PORTABLE_NOTICES glibc "${velmok_glibc}: the system calls, memory, locales"
  "The velmok of the Linux tarballs and Debian packages (velmok-portable) is
linked statically with ${velmok_glibc_as_built};
${velmok_glibc_source}")
velmok_notice(VELMOK_NOTICES glibc "${velmok_glibc}: the rounding modes of its maths library"
  "The velmok that make install installs uses the shared C library of the
system and carries two small functions of its maths library, fegetround and
fesetround, taken from ${velmok_glibc_as_built};
${velmok_glibc_source}")
# The row of the processor that the programs are built for
# (cmake/linux_processors.txt), as velmok_linux_<column>: the names of the
# packages, what the install notes say of it.  Where there is none (a
# build on a machine of another processor), the tarball is not made, and
# the Debian package takes the machine's architecture.
velmok_linux_processor_of_build(velmok_linux)
if(NOT velmok_linux_preset)
  message(STATUS "cmake/linux_processors.txt has no row for the triplet \"${CMAKE_LIBRARY_ARCHITECTURE}\" "
                 "of this build (${CMAKE_SYSTEM_PROCESSOR}): no tarball is made of it")
endif()
include(${CMAKE_CURRENT_SOURCE_DIR}/debian.cmake)
set(CPACK_GENERATOR DEB)
# The sanitizer builds have no velmok-portable.
if(TARGET velmok-portable AND velmok_linux_preset)
  include(${CMAKE_CURRENT_SOURCE_DIR}/tarball.cmake)
  list(APPEND CPACK_GENERATOR TGZ)
endif()
# What differs between the two packages of this build tree is chosen
# when CPack makes each one.
configure_file(linux_packages.cmake.in linux_packages.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_BINARY_DIR}/linux_packages.cmake")

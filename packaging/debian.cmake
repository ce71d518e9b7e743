# The Linux build: installs velmok into the usual tree under the prefix,
# and packs it as velmok_<version>_<architecture>.deb, in Debian's name of
# the architecture.  The package carries velmok-portable, the program of the
# tarballs, which needs no shared library: it installs with apt on every
# Debian and Ubuntu of its architecture that apt can read it on (Debian 11,
# Ubuntu 20.04 and 22.04 as well as Debian 12 and 13), where the
# dynamically linked program would need the C library of the release that
# built it or a later one.  (The
# program's C library is then updated with velmok, not with the system's:
# it only reads and writes, and starts the shell to clear the screen.)
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES" CONTENT "${VELMOK_NOTICES}" @ONLY)
velmok_install_linux(velmok "${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian's name of the architecture the programs are built for, that of
# their processor's row (linux.cmake); CPack would take that of the machine
# that builds them, as it does for a processor without a row.
if(velmok_linux_preset)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${velmok_linux_debian})
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The velmok developers <velmok@velmok.dev>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The program needs no shared library, and so no package: the screen is
# cleared by `clear` through /bin/sh, of the essential packages dash (or
# bash) and ncurses-bin, which every system has.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)

# Debian's own layout of the documentation, made in the staged tree before
# it is packed: the licence as a machine-readable copyright file, the
# changelog in Debian's format, compressed manual pages.
include(${CMAKE_CURRENT_LIST_DIR}/debian/debian_files.cmake)
velmok_debian_copyright("${PROJECT_SOURCE_DIR}/LICENSE" "${CMAKE_CURRENT_SOURCE_DIR}/notices/libbacktrace.txt"
                        "${CMAKE_CURRENT_SOURCE_DIR}/notices/glibc.txt"
                        "${CMAKE_CURRENT_BINARY_DIR}/debian/copyright")
velmok_debian_changelog("${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}"
                        "${CMAKE_CURRENT_BINARY_DIR}/debian/changelog")
configure_file(debian/debian_layout.cmake.in debian/debian_layout.cmake @ONLY)

# The tarball of each Linux build, velmok-<version>-linux-<processor>.tar.gz
# (x86_64 or aarch64): velmok-portable, installed as bin/velmok, with the
# manual pages, the documentation and an install note, in the layout of
# make install under one top directory, for any Linux of its processor.
# Its files form the component portable, which make install leaves out.
set(VELMOK_TARBALL_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")

# The oldest kernel that the C library linked into the program supports,
# as its ABI note says ("for GNU/Linux 3.2.0"): Debian builds glibc 2.36 for
# Linux 3.2 on x86-64 and for Linux 3.7 on 64-bit ARM.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(VELMOK_PROCESSOR_NAME "arm64 (aarch64)")
  set(VELMOK_MINIMUM_KERNEL 3.7)
else()
  set(VELMOK_PROCESSOR_NAME "x86-64 (amd64)")
  set(VELMOK_MINIMUM_KERNEL 3.2)
endif()
# The Debian package of the same build, which the install notes name.
set(VELMOK_DEBIAN_PACKAGE "${PROJECT_NAME}_${PROJECT_VERSION}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb")

file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/tarball/THIRD-PARTY-NOTICES" CONTENT "${VELMOK_PORTABLE_NOTICES}" @ONLY)
velmok_install_linux(velmok-portable "${CMAKE_CURRENT_BINARY_DIR}/tarball/THIRD-PARTY-NOTICES"
                     COMPONENT portable EXCLUDE_FROM_ALL)
foreach(note INSTALL INSTALL.ru)
  configure_file(tarball/${note}.in tarball/${note} @ONLY)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/tarball/${note}" DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
endforeach()

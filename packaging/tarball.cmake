# The tarball of each Linux build, velmok-<version>-linux-<processor>.tar.gz:
# velmok-portable, installed as bin/velmok, with the manual pages, the
# documentation and an install note, in the layout of make install under
# one top directory, for any Linux of its processor.  Its files form the
# component portable, which make install leaves out.  Its name, the
# processor's title and the oldest kernel that the program's C library
# supports, which the install notes give, are those of the processor's row
# (cmake/linux_processors.txt, velmok_linux_* of linux.cmake).
set(VELMOK_TARBALL_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-linux-${velmok_linux_processor}")
set(VELMOK_PROCESSOR_NAME "${velmok_linux_title}")
set(VELMOK_MINIMUM_KERNEL ${velmok_linux_kernel})
# The Debian package of the same build, which the install notes name.
set(VELMOK_DEBIAN_PACKAGE "${PROJECT_NAME}_${PROJECT_VERSION}_${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}.deb")

file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/tarball/THIRD-PARTY-NOTICES" CONTENT "${VELMOK_PORTABLE_NOTICES}" @ONLY)
velmok_install_linux(velmok-portable "${CMAKE_CURRENT_BINARY_DIR}/tarball/THIRD-PARTY-NOTICES"
                     COMPONENT portable EXCLUDE_FROM_ALL)
foreach(note INSTALL INSTALL.ru)
  configure_file(tarball/${note}.in tarball/${note} @ONLY)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/tarball/${note}" DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
endforeach()

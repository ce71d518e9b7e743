# The tarball of each Linux build, velmok-<version>-linux-<processor>.tar.gz
# (x86_64, aarch64, armhf or riscv64): velmok-portable, installed as bin/velmok, with the
# manual pages, the documentation and an install note, in the layout of
# make install under one top directory, for any Linux of its processor.
# Its files form the component portable, which make install leaves out.
# The 32-bit ARM one takes Debian's name, armhf, which says what matters: a
# program for ARMv7 with hardware floating point (its uname -m is armv7l
# or, on a 64-bit processor, armv8l).
set(velmok_processor "${CMAKE_SYSTEM_PROCESSOR}")
if(velmok_processor MATCHES "^arm")
  set(velmok_processor armhf)
endif()
set(VELMOK_TARBALL_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-linux-${velmok_processor}")

# The oldest kernel that the C library linked into the program supports,
# as its ABI note says ("for GNU/Linux 3.2.0"): Debian builds glibc 2.36
# (Debian 12) and 2.41 (Debian 13) for Linux 3.2 on x86-64 and 32-bit ARM,
# for Linux 3.7 on 64-bit ARM and for Linux 4.15 on 64-bit RISC-V.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(VELMOK_PROCESSOR_NAME "arm64 (aarch64)")
  set(VELMOK_MINIMUM_KERNEL 3.7)
elseif(velmok_processor STREQUAL "armhf")
  set(VELMOK_PROCESSOR_NAME "armhf (ARMv7)")
  set(VELMOK_MINIMUM_KERNEL 3.2)
elseif(velmok_processor STREQUAL "riscv64")
  set(VELMOK_PROCESSOR_NAME "riscv64 (RV64GC)")
  set(VELMOK_MINIMUM_KERNEL 4.15)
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

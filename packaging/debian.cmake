# The Linux build: installs into the usual tree under the prefix, and
# packs it as velmok_<version>_amd64.deb.
install(TARGETS velmok RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${PROJECT_BINARY_DIR}/doc/velmok.1" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${PROJECT_BINARY_DIR}/doc/ru/velmok.1" DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES" CONTENT "${VELMOK_NOTICES}" @ONLY)
install(FILES
  "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/README.ru.md"
  "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${PROJECT_SOURCE_DIR}/LICENSE"
  "${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES"
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The velmok developers <velmok@velmok.dev>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# Whatever the program is linked with, dpkg-shlibdeps says what it needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# Debian's own layout of the documentation, made in the staged tree before
# it is packed: the licence as a machine-readable copyright file, the
# changelog in Debian's format, compressed manual pages.
include(${CMAKE_CURRENT_LIST_DIR}/debian/debian_files.cmake)
velmok_debian_copyright("${PROJECT_SOURCE_DIR}/LICENSE" "${CMAKE_CURRENT_SOURCE_DIR}/notices/libbacktrace.txt"
                        "${CMAKE_CURRENT_BINARY_DIR}/debian/copyright")
velmok_debian_changelog("${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}"
                        "${CMAKE_CURRENT_BINARY_DIR}/debian/changelog")
configure_file(debian/debian_layout.cmake.in debian/debian_layout.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_BINARY_DIR}/debian/debian_layout.cmake")

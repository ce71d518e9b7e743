# The WebAssembly build: the page velmok.html, which needs nothing else,
# with the read-me files, the licence and the notices of the libraries
# inside the page, packed as velmok-<version>-web.zip; and the site, the
# page as an app for a web server, packed as velmok-<version>-site.zip.  (velmok.js, the
# program for Node, is for the tests: it is in no package.)
install(FILES "${PROJECT_BINARY_DIR}/velmok.html" "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/README.ru.md"
              "${PROJECT_SOURCE_DIR}/LICENSE"
        DESTINATION .)

# The notices of the page: the terminal and the line discipline (their
# licence files, from the npm packages the page is made of), emscripten's
# run time and libraries, fast_float; the Apache License 2.0 from Debian's
# copy, for the LLVM libraries.
# velmok_notice_file(variable name what file): as velmok_notice, from `file`.
function(velmok_notice_file variable name what file)
  file(READ "${file}" text)
  set(${variable} "${${variable}}\n\n${name}, ${what}\n\n${text}" PARENT_SCOPE)
endfunction()
velmok_notice_file(VELMOK_NOTICES xterm.js "from the npm package @xterm/xterm: the terminal in the page"
                   "${VELMOK_NPM_MODULES}/@xterm/xterm/LICENSE")
velmok_notice_file(VELMOK_NOTICES xterm-pty "from its npm package: the line discipline between the terminal and the program"
                   "${VELMOK_NPM_MODULES}/xterm-pty/LICENSE.txt")
velmok_notice(VELMOK_NOTICES emscripten "its run time and libraries: the program's C and C++ libraries and memory")
velmok_notice(VELMOK_NOTICES fast_float "the conversion of the typed numbers to binary32")
velmok_notice_file(VELMOK_NOTICES "Apache License 2.0" "of libc++, libc++abi and compiler-rt (with the LLVM Exceptions above)"
                   "/usr/share/common-licenses/Apache-2.0")
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES" CONTENT "${VELMOK_NOTICES}\n" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES" DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME web)
# The zip's members in the order of their names, with the same times and no
# owners wherever it is built; then the zip of the site (site_zip.cmake),
# made the same way.
set(CPACK_VELMOK_REPRODUCIBLE_ARCHIVE "${CMAKE_CURRENT_SOURCE_DIR}/reproducible_archive.cmake")
get_property(velmok_site_paths GLOBAL PROPERTY VELMOK_SITE_FILES)
set(CPACK_VELMOK_SITE_FILES ${velmok_site_paths} "${PROJECT_SOURCE_DIR}/LICENSE"
    "${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES")
set(CPACK_POST_BUILD_SCRIPTS "${CPACK_VELMOK_REPRODUCIBLE_ARCHIVE}" "${CMAKE_CURRENT_SOURCE_DIR}/site_zip.cmake")

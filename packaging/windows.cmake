# The Windows build: velmok-win.exe with its launcher, read-me files,
# licence and third-party notices, packed as velmok-<version>-win64.zip.
# The texts are written as Windows wants them: UTF-8 with CR LF line ends.
install(TARGETS velmok RUNTIME DESTINATION .)

function(velmok_windows_text source name)
  configure_file("${source}" "${name}" @ONLY NEWLINE_STYLE CRLF)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}" DESTINATION .)
endfunction()
velmok_windows_text(windows/velmok.cmd.in velmok.cmd)
velmok_windows_text(windows/README.txt.in README.txt)
velmok_windows_text(windows/README.ru.txt.in README.ru.txt)
velmok_windows_text("${PROJECT_SOURCE_DIR}/LICENSE" LICENSE.txt)
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt" CONTENT "${VELMOK_NOTICES}" @ONLY NEWLINE_STYLE CRLF)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt" DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_SYSTEM_NAME win64)
# Its members in the order of their names, with the same times and no owners
# wherever it is built.
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/reproducible_archive.cmake")

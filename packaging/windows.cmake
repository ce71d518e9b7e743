# The Windows build: velmok-win.exe with its launcher, read-me files, the
# manual, the licence and the third-party notices, packed twice: as
# velmok-<version>-win64.zip, and as the installer velmok-<version>-win64.exe
# (win32 for the 32-bit build).
# The texts are written as Windows wants them: UTF-8 with CR LF line ends.
velmok_notice(VELMOK_NOTICES libbacktrace "from GCC 12: the stack traces of the diagnostics")
velmok_notice(VELMOK_NOTICES winpthreads "from mingw-w64: the threads of the C++ library")

# The manual as text, MANUAL.txt and MANUAL.ru.txt, rendered by groff from
# the manual pages when velmok-win is built.
find_program(VELMOK_GROFF groff REQUIRED)
function(velmok_manual_text page text)
  set(doc "${PROJECT_BINARY_DIR}/doc")
  add_custom_command(OUTPUT "${doc}/${text}"
    COMMAND ${CMAKE_COMMAND} -DGROFF=${VELMOK_GROFF} -DPAGE=${doc}/${page} -DTEXT=${doc}/${text}
            -P ${PROJECT_SOURCE_DIR}/doc/manual_text.cmake
    DEPENDS "${doc}/${page}" "${PROJECT_SOURCE_DIR}/doc/manual_text.cmake" VERBATIM)
endfunction()
velmok_manual_text(velmok.1 MANUAL.txt)
velmok_manual_text(ru/velmok.1 MANUAL.ru.txt)
add_custom_target(velmok_manual_text ALL
  DEPENDS "${PROJECT_BINARY_DIR}/doc/MANUAL.txt" "${PROJECT_BINARY_DIR}/doc/MANUAL.ru.txt")

install(TARGETS velmok RUNTIME DESTINATION .)
# What differs between the 32-bit and the 64-bit build: what the read-me
# files say of the kind of Windows the program is for, the packages' system
# name, and the installer's kind of program and folder.  The installer, made
# by Debian's makensis as a program of the build's own kind: a 32-bit one
# installs into the 32-bit views of the folders and the registry of a 64-bit
# Windows, where a 32-bit program belongs.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(VELMOK_WINDOWS_KIND "32-bit: it runs on 32-bit and 64-bit Windows")
  set(VELMOK_WINDOWS_KIND_RU "32-битная: работает и в 32-битной, и в 64-битной Windows")
  set(CPACK_SYSTEM_NAME win32)
  set(CPACK_NSIS_DEFINES "Target x86-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES")
else()
  set(VELMOK_WINDOWS_KIND "64-bit: on a 32-bit Windows take the 32-bit package (win32)")
  set(VELMOK_WINDOWS_KIND_RU "64-битная: для 32-битной Windows возьмите 32-битный пакет (win32)")
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
endif()

function(velmok_windows_text source name)
  configure_file("${source}" "${name}" @ONLY NEWLINE_STYLE CRLF)
  install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${name}" DESTINATION .)
endfunction()
velmok_windows_text(windows/velmok.cmd.in velmok.cmd)
velmok_windows_text(windows/README.txt.in README.txt)
velmok_windows_text(windows/README.ru.txt.in README.ru.txt)
velmok_windows_text("${PROJECT_SOURCE_DIR}/LICENSE" LICENSE.txt)
file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt" CONTENT "${VELMOK_NOTICES}" @ONLY NEWLINE_STYLE CRLF)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/THIRD-PARTY-NOTICES.txt"
              "${PROJECT_BINARY_DIR}/doc/MANUAL.txt" "${PROJECT_BINARY_DIR}/doc/MANUAL.ru.txt"
        DESTINATION .)
# make package builds velmok-win only: the manual comes with it.
add_dependencies(velmok-win velmok_manual_text)

set(CPACK_GENERATOR ZIP NSIS)
# Windows shows the vendor as the publisher in its list of programs.
set(CPACK_PACKAGE_VENDOR "The velmok developers")

# The installer installs into Program Files\velmok (Program Files (x86)\velmok
# for the 32-bit program on a 64-bit Windows) for all users, with a
# Start-menu folder velmok, and registers its uninstaller in the list of
# programs; /S installs and uninstalls without a question.
set(CPACK_PACKAGE_INSTALL_DIRECTORY velmok)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY velmok)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/runtime/windows/velmok-win.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/runtime/windows/velmok-win.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME velmok-win.exe)
# The installer is the same bytes from every build of the same sources: the
# files keep no date of their own.
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "SetDateSave off")
# The Start-menu entry starts the launcher, whose window stays open after the
# program ends, with the program's icon.
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut '$SMPROGRAMS\\$STARTMENU_FOLDER\\velmok.lnk' '$INSTDIR\\velmok.cmd' '' '$INSTDIR\\velmok-win.exe' 0")
# CPack's uninstaller removes the key that held the installation folder, but
# not the publisher's key above it, empty then; these lines come after that.
set(CPACK_NSIS_DELETE_ICONS_EXTRA "Delete '$SMPROGRAMS\\$MUI_TEMP\\velmok.lnk'
  DeleteRegKey /ifempty SHCTX 'Software\\${CPACK_PACKAGE_VENDOR}'")
# The zip's members in the order of their names, with the same times and no
# owners wherever it is built.
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/reproducible_archive.cmake")

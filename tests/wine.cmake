# The Wine wiring of the Windows build's tests.  The cross build makes its
# own Wine runner (wine-run), which runs the test programs as CMake's
# emulator, and its own session script (wine-session), which keeps one Wine
# server up for the tests that need it; both use the build tree's own Wine
# prefix.  The Linux build's end-to-end suites start the session of the
# Windows build tree that VELMOK_WINDOWS_DIR names.  The 64-bit build's
# Wine is the machine's own; the 32-bit build's is that of the 32-bit Wine
# root (tools/wine32), into which its Wine commands go.
set(VELMOK_WINE32_ROUTE "${PROJECT_SOURCE_DIR}/tools/wine32")

if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(VELMOK_WINEPREFIX "${PROJECT_BINARY_DIR}/wineprefix")
  # The 32-bit build's prefix is a 32-bit Windows, as on the older PCs that
  # it is for (Wine's 32-bit part, Debian's wine32).
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(VELMOK_WINEARCH win32)
    set(VELMOK_WINE_LAUNCHER "'${VELMOK_WINE32_ROUTE}' run ")
  else()
    set(VELMOK_WINEARCH win64)
    set(VELMOK_WINE_LAUNCHER "")
  endif()
  foreach(script wine-run wine-session)
    configure_file(${PROJECT_SOURCE_DIR}/tools/${script}.in "${PROJECT_BINARY_DIR}/${script}" @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_BINARY_DIR}/wine-run")
endif()

# velmok_wine_session(directory [fixture]): the tests that require the
# fixture `fixture` (default wine_session) run inside one Wine session of
# the Windows build tree in `directory`, started before them and stopped
# after them.
function(velmok_wine_session directory)
  set(fixture wine_session)
  if(ARGC GREATER 1)
    set(fixture ${ARGV1})
  endif()
  add_test(NAME ${fixture}_start COMMAND sh -c "[ ! -x \"$0\" ] || \"$0\" start" "${directory}/wine-session")
  add_test(NAME ${fixture}_stop COMMAND sh -c "[ ! -x \"$0\" ] || \"$0\" stop" "${directory}/wine-session")
  set_tests_properties(${fixture}_start PROPERTIES FIXTURES_SETUP ${fixture})
  set_tests_properties(${fixture}_stop PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()

# velmok_wine_runs(bits result reason): whether Windows programs of `bits`
# (32 or 64) bits run here: the 64-bit ones under the machine's Wine, the
# 32-bit ones under the Wine of the 32-bit Wine root, whose loader
# tools/wine32 status tries.  `reason` says what is missing.
function(velmok_wine_runs bits result reason)
  set(${result} TRUE PARENT_SCOPE)
  if(bits EQUAL 64)
    return()
  endif()
  execute_process(COMMAND "${VELMOK_WINE32_ROUTE}" status RESULT_VARIABLE status OUTPUT_VARIABLE why
                  ERROR_VARIABLE why OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
    set(${reason} "${why}" PARENT_SCOPE)
  endif()
endfunction()


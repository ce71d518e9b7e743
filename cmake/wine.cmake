# The Wine wiring of the Windows build's tests.  The cross build makes its
# own Wine runner (wine-run), which runs the test programs as CMake's
# emulator, and its own session script (wine-session), which keeps one Wine
# server up for the tests that need it; both use the build tree's own Wine
# prefix.  The Linux build's end-to-end suites start the session of the
# Windows build tree that VELMOK_WINDOWS_DIR names.

if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(VELMOK_WINEPREFIX "${PROJECT_BINARY_DIR}/wineprefix")
  foreach(script wine-run wine-session)
    configure_file(${PROJECT_SOURCE_DIR}/tools/${script}.in "${PROJECT_BINARY_DIR}/${script}" @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_BINARY_DIR}/wine-run")
endif()

# velmok_wine_session(directory): the tests that require the fixture
# wine_session run inside one Wine session of the Windows build tree in
# `directory`, started before them and stopped after them.
function(velmok_wine_session directory)
  add_test(NAME wine_session_start COMMAND sh -c "[ ! -x \"$0\" ] || \"$0\" start" "${directory}/wine-session")
  add_test(NAME wine_session_stop COMMAND sh -c "[ ! -x \"$0\" ] || \"$0\" stop" "${directory}/wine-session")
  set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine_session)
  set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine_session)
endfunction()

# The Wine wiring of the Windows build's tests.  The cross build makes its
# own Wine runner (wine-run), which runs the test programs as CMake's
# emulator, and its own session script (wine-session), which keeps one Wine
# server up for the tests that need it; both use the build tree's own Wine
# prefix.  The Linux build's end-to-end suites start the session of the
# Windows build tree that VELMOK_WINDOWS_DIR names.

if(WIN32 AND CMAKE_CROSSCOMPILING)
  set(VELMOK_WINEPREFIX "${PROJECT_BINARY_DIR}/wineprefix")
  # The 32-bit build's prefix is a 32-bit Windows, as on the older PCs that
  # it is for (Wine's 32-bit part, Debian's wine32).
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(VELMOK_WINEARCH win32)
  else()
    set(VELMOK_WINEARCH win64)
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

# velmok_wine_runs(bits result reason): whether this machine's Wine runs
# Windows programs of `bits` (32 or 64) bits.  A 32-bit one needs Wine's
# 32-bit part (Debian's wine32, of the architecture i386), and a kernel
# that runs 32-bit programs: some are built, or started, without that
# (dmesg: "32-bit emulation disabled").  `reason` says what is missing.
function(velmok_wine_runs bits result reason)
  set(${result} TRUE PARENT_SCOPE)
  if(bits EQUAL 64)
    return()
  endif()
  set(loader /usr/lib/wine/wine)
  if(NOT EXISTS ${loader})
    set(${result} FALSE PARENT_SCOPE)
    set(${reason} "Wine's 32-bit part is not installed (Debian: dpkg --add-architecture i386, apt-get install wine32:i386)"
        PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND ${loader} --version RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE error
                  ERROR_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    set(${result} FALSE PARENT_SCOPE)
    set(${reason} "this kernel does not run Wine's 32-bit loader ${loader} (${status}: ${error}); a kernel without 32-bit support, or booted with ia32_emulation=off"
        PARENT_SCOPE)
  endif()
endfunction()


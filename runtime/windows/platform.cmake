# The Windows build (mingw-w64, 64-bit and 32-bit): what it differs in.
# Included by CMakeLists.txt before the layers; its functions are called by
# runtime/CMakeLists.txt (velmok_platform_runtime) and
# converter/CMakeLists.txt (velmok_platform_link, velmok_platform_programs).
set(velmok_windows_dir "${CMAKE_CURRENT_LIST_DIR}")
include(${PROJECT_SOURCE_DIR}/runtime/libbacktrace_from_gcc/libbacktrace_from_gcc.cmake)

# One self-contained executable: no DLL beyond those of Windows itself.
# Its header carries no link time, so that two builds give the same bytes.
add_link_options(-static LINKER:--no-insert-timestamp)
# The program's version information and icon are a resource script,
# compiled by windres (enabled here: a language is enabled at file scope).
enable_language(RC)

# velmok_platform_runtime(target): the run time's files of Windows (the
# lock, the descriptors, the error texts, the command shell), its console's
# text as UTF-16, GCC's decimal conversions, and the stack trace,
# which reads the executable's line information with GCC's libbacktrace,
# compiled from GCC's sources (runtime/libbacktrace_from_gcc/) with its
# reader of PE executables and the configuration of libbacktrace/.
function(velmok_platform_runtime target)
  set(runtime "${PROJECT_SOURCE_DIR}/runtime")
  target_sources(${target} PRIVATE
    ${velmok_windows_dir}/lock.cpp ${velmok_windows_dir}/descriptors.cpp ${velmok_windows_dir}/error_text.cpp
    ${velmok_windows_dir}/command.cpp ${velmok_windows_dir}/console.cpp ${velmok_windows_dir}/utf16_text.cpp
    ${velmok_windows_dir}/stack_trace.cpp ${runtime}/libstdcxx/decimal_conversion.cpp)
  velmok_line_information_trace(${target})
  velmok_libbacktrace_from_gcc(velmok_libbacktrace pecoff.c ${velmok_windows_dir}/libbacktrace)
  target_link_libraries(${target} PUBLIC velmok_libbacktrace)
endfunction()

function(velmok_platform_link program)
endfunction()

# velmok_platform_programs(): velmok-win.exe, with its version information
# and its icon.
function(velmok_platform_programs)
  add_executable(velmok)
  set_target_properties(velmok PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR} OUTPUT_NAME velmok-win)
  velmok_link_program_objects(velmok)
  file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" VELMOK_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
  configure_file(${velmok_windows_dir}/velmok-win.rc.in velmok-win.rc @ONLY)
  target_sources(velmok PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/velmok-win.rc")
  # The target under the name of the program it builds.
  add_custom_target(velmok-win)
  add_dependencies(velmok-win velmok)
endfunction()

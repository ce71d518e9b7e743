# The WebAssembly build (emscripten): what it differs in.  Included by
# CMakeLists.txt before the layers; its functions are called by
# runtime/CMakeLists.txt (velmok_platform_runtime) and
# converter/CMakeLists.txt (velmok_platform_link, velmok_platform_programs).
set(velmok_wasm_dir "${CMAKE_CURRENT_LIST_DIR}")

# velmok_platform_runtime(target): the run time's files of WebAssembly,
# over emscripten's C library: the descriptors of a POSIX C library, the
# decimal conversions by fast_float and the C library, and the stack trace
# from the engine's own list of the active calls (stack_frames.js, a
# JavaScript library of the link).  No command shell: platform.cpp runs the
# one command clear.
function(velmok_platform_runtime target)
  target_sources(${target} PRIVATE
    ${velmok_wasm_dir}/platform.cpp ${velmok_wasm_dir}/stack_trace.cpp ${velmok_wasm_dir}/decimal_conversion.cpp
    ${PROJECT_SOURCE_DIR}/runtime/posix/descriptors.cpp)
  target_link_options(${target} INTERFACE "SHELL:--js-library ${velmok_wasm_dir}/stack_frames.js")
  set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_DEPENDS "${velmok_wasm_dir}/stack_frames.js")
  # fast_float (Debian package libfast-float-dev), found through a folder of
  # the build tree that holds only it: the system's own include directory is
  # not for emscripten's compiler.
  set(VELMOK_FAST_FLOAT_DIR "/usr/include/fast_float" CACHE PATH "fast_float's headers (Debian package libfast-float-dev)")
  if(NOT EXISTS "${VELMOK_FAST_FLOAT_DIR}/fast_float.h")
    message(FATAL_ERROR "${VELMOK_FAST_FLOAT_DIR}/fast_float.h is missing: the WebAssembly build reads numbers with "
                        "fast_float (Debian package libfast-float-dev; tools/install-deps installs it)")
  endif()
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/fast_float_include")
  file(CREATE_LINK "${VELMOK_FAST_FLOAT_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/fast_float_include/fast_float" SYMBOLIC)
  target_include_directories(${target} SYSTEM PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/fast_float_include")
endfunction()

function(velmok_platform_link program)
endfunction()

# velmok_platform_programs(): velmok.js, the program for Node, and the page
# velmok.html with the site (programs.cmake).
function(velmok_platform_programs)
  add_executable(velmok)
  set_target_properties(velmok PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  velmok_link_program_objects(velmok)
  include(${velmok_wasm_dir}/programs.cmake)
endfunction()

# velmok_fast_float_headers(target): fast_float's headers (Debian package
# libfast-float-dev) for the target that compiles decimal_conversion.cpp,
# found through a folder of the build tree that holds only them: the
# system's own include directory is not for a cross compiler such as
# emscripten's.
function(velmok_fast_float_headers target)
  set(VELMOK_FAST_FLOAT_DIR "/usr/include/fast_float" CACHE PATH "fast_float's headers (Debian package libfast-float-dev)")
  if(NOT EXISTS "${VELMOK_FAST_FLOAT_DIR}/fast_float.h")
    message(FATAL_ERROR "${VELMOK_FAST_FLOAT_DIR}/fast_float.h is missing: the WebAssembly build reads numbers with "
                        "fast_float (Debian package libfast-float-dev; tools/install-deps installs it)")
  endif()
  file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/fast_float_include")
  file(CREATE_LINK "${VELMOK_FAST_FLOAT_DIR}" "${CMAKE_CURRENT_BINARY_DIR}/fast_float_include/fast_float" SYMBOLIC)
  target_include_directories(${target} SYSTEM PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/fast_float_include")
endfunction()

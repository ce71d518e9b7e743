# The WebAssembly build (emscripten): what it differs in.  Included by
# CMakeLists.txt before the layers; its functions are called by
# runtime/CMakeLists.txt (velmok_platform_runtime) and
# converter/CMakeLists.txt (velmok_platform_link, velmok_platform_programs).
set(velmok_wasm_dir "${CMAKE_CURRENT_LIST_DIR}")
include(${PROJECT_SOURCE_DIR}/runtime/fast_float/fast_float.cmake)

# velmok_platform_runtime(target): the run time's files of WebAssembly, over
# emscripten's C library: a POSIX C library's descriptors, the decimal
# conversions by fast_float (its C++ library converts integers only), and a
# stack trace from the engine's list of the active calls (stack_frames.js,
# a JavaScript library of the link).
function(velmok_platform_runtime target)
  set(runtime "${PROJECT_SOURCE_DIR}/runtime")
  target_sources(${target} PRIVATE
    ${velmok_wasm_dir}/error_text.cpp ${velmok_wasm_dir}/command.cpp ${velmok_wasm_dir}/stack_trace.cpp
    ${runtime}/fast_float/decimal_conversion.cpp ${runtime}/posix/descriptors.cpp)
  velmok_fast_float_headers(${target})
  target_link_options(${target} INTERFACE "SHELL:--js-library ${velmok_wasm_dir}/stack_frames.js")
  set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_DEPENDS "${velmok_wasm_dir}/stack_frames.js")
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

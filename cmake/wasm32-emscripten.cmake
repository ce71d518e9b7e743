# Cross build for WebAssembly with Debian's emscripten (3.1.6 in Debian 12,
# 3.1.69 in Debian 13, each with its clang and binaryen), on Emscripten's
# own toolchain description.  Debian's emcc runs its JavaScript optimiser
# with the system's node and finds its acorn module only under
# /usr/share/nodejs, which a node that is not Debian's own does not
# search: every compile and link is started with NODE_PATH set.
# Debian's emscripten comes with its system libraries built (a frozen cache
# under /usr/share/emscripten), so the build never writes there.
set(VELMOK_EMSCRIPTEN_ROOT "/usr/share/emscripten" CACHE PATH "Emscripten's directory (Debian package emscripten)")
include("${VELMOK_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
set(ENV{NODE_PATH} "/usr/share/nodejs")
set(velmok_node_path_launcher "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
set(CMAKE_C_COMPILER_LAUNCHER "${velmok_node_path_launcher}")
set(CMAKE_CXX_COMPILER_LAUNCHER "${velmok_node_path_launcher}")
set(CMAKE_C_LINKER_LAUNCHER "${velmok_node_path_launcher}")
set(CMAKE_CXX_LINKER_LAUNCHER "${velmok_node_path_launcher}")

# The programs of the WebAssembly build, linked from the same objects as
# every other build's (platform.cmake includes this file).
#
# What both links share: the code optimised by the compiler (-O2), with no
# debugging information but with the module's name section, whose function
# names the stack trace of a diagnostic shows; the module itself optimised
# only lightly (-O1), since binaryen's -O2 inlines a function called once,
# velmok() into main(), and the trace would lose its frame; a fixed memory,
# so that an allocation that does not fit fails and the program gives its
# own out-of-memory report (emscripten's malloc returns null instead of
# aborting); the run time shut down at exit, so that the units write what
# they hold, as at every exit on Linux.
set(VELMOK_WASM_MEMORY 4194304 CACHE STRING "The WebAssembly programs' whole memory in bytes, fixed (a multiple of 65536)")
set(VELMOK_WASM_STACK 1048576 CACHE STRING "The WebAssembly programs' stack in bytes, part of their memory")
set(velmok_wasm_link_options
  -g0 --profiling-funcs -O1
  -sALLOW_MEMORY_GROWTH=0 -sINITIAL_MEMORY=${VELMOK_WASM_MEMORY} -sTOTAL_STACK=${VELMOK_WASM_STACK}
  -sABORTING_MALLOC=0 -sEXIT_RUNTIME=1)

# velmok.js: the program for Node, in one file with its module embedded
# (the module is not looked for beside it).  Its descriptors are Node's
# own (NODERAWFS): standard input and output byte for byte, as the Linux
# program's, through pipes, files and terminals; their kind is Node's answer
# (runtime/wasm/node_standard_descriptors.js), so that a regular file is
# buffered as on Linux.
set(velmok_node_link_options ${velmok_wasm_link_options} -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1
    "SHELL:--js-library ${PROJECT_SOURCE_DIR}/runtime/wasm/node_standard_descriptors.js")
target_link_options(velmok PRIVATE ${velmok_node_link_options})
set_property(TARGET velmok APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/runtime/wasm/node_standard_descriptors.js")

# velmok-small-memory.js: the same program with a memory that its stack and
# data nearly fill, so that the first allocation of the start-up fails: the
# end-to-end suites read its out-of-memory report.  (When the program's
# data grow by more than about a kilobyte, its link fails, saying how much
# memory is needed: the stack is then to be made smaller by as much.)
add_executable(velmok-small-memory)
set_target_properties(velmok-small-memory PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
velmok_link_program_objects(velmok-small-memory)
target_link_options(velmok-small-memory PRIVATE ${velmok_node_link_options} -sINITIAL_MEMORY=1114112
                    -sTOTAL_STACK=1064960)
set_property(TARGET velmok-small-memory APPEND PROPERTY LINK_DEPENDS
             "${PROJECT_SOURCE_DIR}/runtime/wasm/node_standard_descriptors.js")

# The page: velmok-page.js, the same program as a module for a page, each
# session a new instance (createVelmok), its descriptors on the page's
# terminal (web/terminal_io.js), its reads waiting for the terminal without
# blocking the page (Asyncify, for the direct calls that lead to a read
# only: no read is made through a function pointer, and the browser test
# would stop at the first one); main is called by the page, which then
# calls exit() with its result; and velmok.html, the one file that holds it
# with the terminal and the line discipline from the npm packages of
# web/package-lock.json (tools/install-deps installs them in build/npm).
# Its module, velmok-page.wasm, is not embedded in velmok-page.js: the page
# carries it in a script of its own, which compiles it before the
# terminal's script is read, and the page makes each instance from that
# compiled module (web/make_page.mjs, web/compile_module.js).  Binaryen runs
# its -O1 passes once more after Asyncify's instrumentation
# (BINARYEN_EXTRA_PASSES), which the link at -O1 would otherwise leave as
# Asyncify writes it, with a local of its own for every value that it saves
# and restores: the module is half as large, and no function is inlined
# (the trace keeps chislo, velmok and main).  No file system of
# emscripten's (FILESYSTEM=0): the program's descriptors are the
# terminal's, and its script is half as large and starts sooner.
set(VELMOK_NPM_MODULES "${PROJECT_SOURCE_DIR}/build/npm/node_modules" CACHE PATH
    "The npm packages of web/package-lock.json (tools/install-deps package installs them there)")
foreach(file @xterm/xterm/lib/xterm.js @xterm/xterm/css/xterm.css xterm-pty/index.js esbuild/package.json)
  if(NOT EXISTS "${VELMOK_NPM_MODULES}/${file}")
    message(FATAL_ERROR "${VELMOK_NPM_MODULES}/${file} is missing: the page is built from the npm packages of "
                        "web/package-lock.json (tools/install-deps package installs them)")
  endif()
endforeach()
find_program(VELMOK_NODE NAMES node nodejs REQUIRED)
set(web "${PROJECT_SOURCE_DIR}/web")
add_executable(velmok-page)
set_target_properties(velmok-page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
velmok_link_program_objects(velmok-page)
target_link_options(velmok-page PRIVATE ${velmok_wasm_link_options} -sENVIRONMENT=web -sBINARYEN_EXTRA_PASSES=-O1
                    -sFILESYSTEM=0 -sMODULARIZE=1 -sEXPORT_NAME=createVelmok -sINVOKE_RUN=0 -sEXPORTED_FUNCTIONS=_main,_exit
                    -sEXPORTED_RUNTIME_METHODS=ccall -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_IMPORTS=wasi_snapshot_preview1.fd_read
                    "SHELL:--js-library ${web}/terminal_io.js")
set_property(TARGET velmok-page APPEND PROPERTY LINK_DEPENDS "${web}/terminal_io.js")
# The site, the page as an app to install from a web server that works
# offline (web/make_page.mjs writes it beside the page), has its icons
# drawn from web/icon.svg by rsvg-convert (Debian's librsvg2-bin).
find_program(VELMOK_RSVG_CONVERT rsvg-convert REQUIRED)
set(velmok_site_files index.html manifest.webmanifest service-worker.js icon-192.png icon-512.png apple-touch-icon.png)
list(TRANSFORM velmok_site_files PREPEND "${PROJECT_BINARY_DIR}/site/" OUTPUT_VARIABLE velmok_site_paths)
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/velmok.html" ${velmok_site_paths}
  COMMAND "${VELMOK_NODE}" "${web}/make_page.mjs" "${PROJECT_BINARY_DIR}/velmok.html" "${PROJECT_VERSION}"
          "${VELMOK_NPM_MODULES}" "$<TARGET_FILE:velmok-page>" "${PROJECT_BINARY_DIR}/velmok-page.wasm"
          "${PROJECT_BINARY_DIR}/site" "${VELMOK_RSVG_CONVERT}"
  DEPENDS velmok-page "${web}/make_page.mjs" "${web}/velmok.html.in" "${web}/page.js" "${web}/spoken.js" "${web}/start_check.js"
          "${web}/compile_module.js"
          "${web}/service-worker.js" "${web}/manifest.webmanifest" "${web}/icon.svg"
          "${VELMOK_NPM_MODULES}/@xterm/xterm/lib/xterm.js" "${VELMOK_NPM_MODULES}/@xterm/xterm/css/xterm.css"
          "${VELMOK_NPM_MODULES}/xterm-pty/index.js" "${VELMOK_NPM_MODULES}/esbuild/package.json"
  COMMENT "Making velmok.html and the site" VERBATIM)
add_custom_target(velmok_html ALL DEPENDS "${PROJECT_BINARY_DIR}/velmok.html" ${velmok_site_paths})
# packaging/wasm.cmake packs them.
set_property(GLOBAL PROPERTY VELMOK_SITE_FILES ${velmok_site_paths})

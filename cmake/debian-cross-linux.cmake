# What each Linux cross build with Debian's cross compilers shares (included
# by its toolchain file, which sets velmok_cross_triplet first): the
# compilers of that triplet, and its root under /usr, where libraries and
# headers are looked for, and no program.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${velmok_cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${velmok_cross_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${velmok_cross_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

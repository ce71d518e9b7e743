# velmok_link_portable(target): links a program of this build as a static
# position-independent executable, which needs no shared library and no
# dynamic loader and so runs on any Linux of its architecture.  The objects
# are the same as those of the dynamically linked programs: the compiler
# makes position-independent code by default.
#
# -static-pie alone: it brings the C++ library and GCC's support library in
# statically by itself.  Adding -static-libstdc++ -static-libgcc to it links,
# without a word, a program that needs libc.so.6 and has no interpreter to
# load it, and that crashes at start.
function(velmok_link_portable target)
  target_link_options(${target} PRIVATE -static-pie)
endfunction()

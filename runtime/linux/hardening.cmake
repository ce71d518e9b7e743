# The hardening of the Linux programs in the optimised builds, as Debian
# builds its packages (dpkg-buildflags with hardening=+all: fortified
# library calls, the strong stack protector, read-only relocations resolved
# at start, position-independent code, which the compiler makes by default),
# and the protections that later Debian releases add: stack clash
# protection, on x86-64 control-flow protection, and on 64-bit ARM branch
# protection (return addresses signed, indirect branches only to their
# landing pads: PAC and BTI, as Debian 13 builds its own programs; the
# 32-bit ARM and RISC-V compilers have nothing of the kind).  None of them changes
# a byte that the program writes.
#
# Not in the sanitizer and fuzzing builds, whose run time does its own
# checks (AddressSanitizer and fortified calls do not go together).  (The
# Windows linker marks its program for address-space randomisation and
# no-execute data itself; a WebAssembly engine keeps code apart from
# memory.)
if(VELMOK_SANITIZE OR VELMOK_FUZZ)
  return()
endif()
add_compile_definitions("$<${velmok_optimised}:_FORTIFY_SOURCE=2>")
add_compile_options("$<${velmok_optimised}:-fstack-protector-strong;-fstack-clash-protection;-Wformat;-Werror=format-security>")
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  add_compile_options("$<${velmok_optimised}:-fcf-protection>")
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  add_compile_options("$<${velmok_optimised}:-mbranch-protection=standard>")
endif()
add_link_options("$<${velmok_optimised}:LINKER:-z,relro,-z,now>")
# Every object records the options it was compiled with
# (.GCC.command.line), also one without debug information, whose compile
# unit cannot record them: the hardening test reads them there.
add_compile_options("$<${velmok_optimised}:-frecord-gcc-switches>")

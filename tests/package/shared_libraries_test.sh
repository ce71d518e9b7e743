#!/bin/sh
# velmok carries the C++ library, GCC's support library and the two
# rounding-mode functions of the maths library in itself, so that starting
# it does not wait for the dynamic loader to map and resolve them: the
# shared objects that it needs are the C library and the dynamic loader.
#   shared_libraries_test.sh PROGRAM
set -eu
program=$1
. "$(dirname "$0")/common.sh"

needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "readelf found no shared library that $program needs"
for library in $needed; do
  case $library in
    libc.so.* | ld-linux-x86-64.so.*) ;;
    *) fail "velmok needs $library" ;;
  esac
done

#!/bin/sh
# The binary32 discipline of the 32-bit Windows build: none of velmok's own
# objects does arithmetic on the x87 unit, which would keep intermediate
# results in extended precision; every float operation is an SSE
# instruction that rounds to binary32, as on x86-64.  (The i386 calling
# convention still returns a float in an x87 register: loads and stores,
# fld and fstp, move it without rounding, and are allowed.)
#   x87_arithmetic_test.sh OBJDUMP OBJECT...
set -eu
objdump=$1
shift
. "$(dirname "$0")/common.sh"

[ $# -gt 5 ] || fail "too few objects to check: $*"
for object do
  "$objdump" -d --no-show-raw-insn "$object" >"$work/code" || fail "$objdump cannot read $object"
  grep -E '^ +[0-9a-f]+:[[:space:]]+fi?(add|sub|subr|mul|div|divr|sqrt|prem|prem1|scale|rndint|sin|cos|sincos|tan|ptan|patan|yl2x|yl2xp1|2xm1)[spl]?([[:space:]]|$)' \
    "$work/code" >"$work/x87" || true
  [ ! -s "$work/x87" ] || fail "$(basename "$object") computes on the x87 unit: $(head -n 5 "$work/x87")"
done
echo "$# objects, no x87 arithmetic"

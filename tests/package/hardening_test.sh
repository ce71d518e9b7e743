#!/bin/sh
# hardening-check (devscripts) on the two programs of a Linux build tree,
# velmok (make install's) and velmok-portable (the Debian package's and the
# tarball's): what a program of Debian 12 can pass passes, and the other
# lines are exactly those that "Hardening" in CONTRIBUTING.md explains.  What hardening-check
# cannot see in a static program is checked here directly: the options
# with which each of the program's own source files was compiled, as the
# program records them, and its position-independent type.
#   hardening_test.sh BUILD_DIR PROCESSOR
set -eu
build=$1
processor=$2
. "$(dirname "$0")/common.sh"

skip_unless_built "$build/velmok-portable"
if ! command -v hardening-check >/dev/null 2>&1; then
  echo "hardening-check (devscripts) is not installed: skipped"
  exit 77
fi

# marked FEATURE: whether the C library's start file of a program, as the
# build's compiler finds it, is marked with FEATURE ("x86 feature: IBT,
# SHSTK", "AArch64 feature: BTI, PAC").  A program is marked only when
# every object linked in is: velmok's own objects are, by their options
# (checked below), and the C library's decide the rest.  Debian 12's are
# not; Debian 13's are on 64-bit ARM.
compiler=$(tree_compiler "$build")
marked() {
  start=$("$compiler" -print-file-name=Scrt1.o)
  readelf -n "$start" 2>/dev/null | grep -q "Properties: $1"
}
verdict() { if [ "$processor" = "$1" ] && marked "$2"; then echo yes; else echo "no, not found!"; fi; }
control_flow=$(verdict x86_64 "x86 feature: IBT, SHSTK")
branches=$(verdict aarch64 "AArch64 feature: BTI, PAC")
# Debian 13's hardening-check adds a line for the branch protection of
# 64-bit ARM, which it looks for in every program; Debian 12's has none.
branch_line=""
if grep -q "Branch Protection" "$(command -v hardening-check)"; then
  branch_line=" Branch Protection: $branches"
fi

# expect PROGRAM HEAD [BINDING]: hardening-check's lines on PROGRAM, the
# first, which names the file, aside, are HEAD and then those that every
# program of velmok gives, with BINDING (default "yes") for the immediate
# binding.  Stack clash probes are recognised only in functions whose
# frame is larger than a page (and only on x86-64), and no function of
# velmok has one; control-flow and branch protection as marked() tells.
# (It cannot disassemble ARM programs and says so on standard error.)
expect() {
  printf '%s\n' "$2" " Read-only relocations: yes" " Immediate binding: ${3:-yes}" \
    " Stack clash protection: unknown, no -fstack-clash-protection instructions found" \
    " Control flow integrity: $control_flow" ${branch_line:+"$branch_line"} >"$work/expected"
  hardening-check "$build/$1" 2>/dev/null | tail -n +2 >"$work/lines" || true
  diff -u "$work/expected" "$work/lines" || fail "hardening-check on $1"
}

# velmok: fortified calls, the stack protector, a PIE.
expect velmok " Position Independent Executable: yes
 Stack protected: yes
 Fortify Source functions: yes (some protected functions found)"
# velmok-portable, the same objects: hardening-check looks for the stack
# protector and the fortified calls among the functions that a program
# takes from shared libraries, of which a static one has none, and takes a
# PIE without a program interpreter for a shared library.
# Where the C library has no start file for a static PIE (static_pie) it is
# static at a fixed address: no dynamic section, so nothing to bind; its
# relocations are still read-only.
if ! static_pie "$build"; then
  expect velmok-portable " Position Independent Executable: no, normal executable!
 Stack protected: no, not found!
 Fortify Source functions: unknown, no protectable libc functions used" "no, not found!"
  readelf -hW "$build/velmok-portable" | grep -q 'Type: *EXEC' || fail "velmok-portable is not a static program"
else
  expect velmok-portable " Position Independent Executable: no, regular shared library (ignored)
 Stack protected: no, not found!
 Fortify Source functions: unknown, no protectable libc functions used"
  readelf -dW "$build/velmok-portable" | grep -q '(FLAGS_1) *Flags: .*PIE' || fail "velmok-portable is not a PIE"
fi

# The options of each compile unit of the program's own sources, as the
# program records them: the debugging information of the units that carry
# it (the program's routines), and the section .GCC.command.line, where
# every object of the program's own records its options, also those of the
# run time, which carry no debugging information in the optimised programs
# (cmake/trace_information.cmake).  The libraries linked in record none.
# On 32-bit ARM and RISC-V, GCC has no control-flow or branch protection.
wanted="-fstack-protector-strong -fstack-clash-protection"
[ "$processor" = x86_64 ] && wanted="$wanted -fcf-protection=full"
[ "$processor" = aarch64 ] && wanted="$wanted -mbranch-protection=standard"
for program in velmok velmok-portable; do
  readelf --debug-dump=info "$build/$program" | awk '
    /DW_AT_producer/ { producer = $0; unit = 1; next }
    unit && /DW_AT_name/ { unit = 0; if ($NF ~ /^(converter|console|runtime)\//) print $NF "\t" producer }
  ' >"$work/units"
  [ "$(wc -l <"$work/units")" -ge 5 ] || fail "$program: too few compile units of its own: $(cat "$work/units")"
  readelf -p .GCC.command.line "$build/$program" | sed -n 's/^ *\[ *[0-9a-f]*\]  /.GCC.command.line\t/p' >>"$work/units"
  grep -q "^\.GCC\.command\.line" "$work/units" || fail "$program records the options of no object"
  while IFS="$(printf '\t')" read -r unit producer; do
    for option in $wanted; do
      case "$producer " in
        *" $option "*) ;;
        *) fail "$program: $unit was compiled without $option: $producer" ;;
      esac
    done
  done <"$work/units"
done

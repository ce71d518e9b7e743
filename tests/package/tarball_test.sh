#!/bin/sh
# The tarball that CPack makes from a Linux build tree: its files in the
# layout of make install under one top directory, as the read-me files
# name and list them, its program the very velmok-portable that the
# end-to-end suites ran, without a program interpreter or a shared
# library, the notices of the libraries linked into it, the install notes
# with the kernel that the program needs; the program runs from the
# unpacked tarball (a cross build's under qemu, without a C library of its
# processor to load); and the command with which the install notes and
# the read-me files remove its copy in /usr/local takes every file away.
#   tarball_test.sh BUILD_DIR VERSION PROCESSOR MACHINE [QEMU]
# (PROCESSOR, MACHINE, the last word of readelf's name of its ELF machine,
# and QEMU, the emulator of a cross build's program, from
# cmake/linux_processors.txt).
set -eu
build=$1
version=$2
processor=$3
machine=$4
qemu=${5:-}
. "$(dirname "$0")/common.sh"

skip_unless_built "$build/velmok-portable"
top="velmok-$version-linux-$processor"
make_package "$build" TGZ "$top.tar.gz"
tar -tzf "$work/$top.tar.gz" | sort >"$work/members"
cat >"$work/expected" <<LIST
$top/
$top/INSTALL
$top/INSTALL.ru
$top/bin/
$top/bin/velmok
$top/share/
$top/share/doc/
$top/share/doc/velmok/
$top/share/doc/velmok/CHANGELOG.md
$top/share/doc/velmok/LICENSE
$top/share/doc/velmok/README.md
$top/share/doc/velmok/README.ru.md
$top/share/doc/velmok/THIRD-PARTY-NOTICES
$top/share/man/
$top/share/man/man1/
$top/share/man/man1/velmok.1
$top/share/man/ru/
$top/share/man/ru/man1/
$top/share/man/ru/man1/velmok.1
LIST
diff -u "$work/expected" "$work/members"
grep -v '/$' "$work/members" | sed "s|^$top/||" | LC_ALL=C sort >"$work/files"
readmes_name_and_list "$top.tar.gz" tarball "$work/files"
# Members in the order of their names, owned by root.
tar -tzf "$work/$top.tar.gz" | LC_ALL=C sort -c || fail "members not in the order of their names"
[ -z "$(tar -tvzf "$work/$top.tar.gz" | grep -v ' root/root ')" ] || fail "members not owned by root"

tar -xzf "$work/$top.tar.gz" -C "$work"
program="$work/$top/bin/velmok"
cmp "$program" "$build/velmok-portable" || fail "bin/velmok is not the velmok-portable of $build"
[ -x "$program" ] || fail "bin/velmok is not executable"

# A static position-independent program: no interpreter, no shared library.
# (Static at a fixed address where the C library has no start file for a
# static PIE: static_pie.)
if static_pie "$build"; then
  readelf -hW "$program" | grep -q 'Type: *DYN' || fail "bin/velmok is not position-independent"
else
  readelf -hW "$program" | grep -q 'Type: *EXEC' || fail "bin/velmok is not a static program"
fi
readelf -lW "$program" | grep -q 'INTERP' && fail "bin/velmok names a program interpreter"
readelf -dW "$program" | grep -q '(NEEDED)' && fail "bin/velmok needs a shared library"
readelf -hW "$program" | grep -q "^ *Machine:.* $machine$" ||
  fail "bin/velmok is not a program for $processor ($machine): $(readelf -hW "$program" | grep Machine:)"

# The install notes give the oldest kernel that the program's C library
# supports, as the program's ABI note says ("OS: Linux, ABI: 3.2.0").
kernel=$(readelf -nW "$program" | sed -n 's/.*OS: Linux, ABI: \([0-9]*\.[0-9]*\)\..*/\1/p')
[ -n "$kernel" ] || fail "bin/velmok has no ABI note"
grep -q "kernel $kernel or later" "$work/$top/INSTALL" || fail "INSTALL does not say the kernel $kernel"
grep -q "ядром $kernel или новее" "$work/$top/INSTALL.ru" || fail "INSTALL.ru does not say the kernel $kernel"
for note in INSTALL INSTALL.ru; do
  grep -q "/proc" "$work/$top/$note" || fail "$note does not say that the trace needs /proc"
  grep -q "/bin/sh" "$work/$top/$note" || fail "$note does not say that the clearing needs /bin/sh"
done

# The program carries GCC's libbacktrace and the GNU C library.
has_notice "$work/$top/share/doc/velmok/THIRD-PARTY-NOTICES" libbacktrace glibc

# Copied to /usr/local as the install notes say, and removed again.
for document in "$work/$top/INSTALL" "$work/$top/INSTALL.ru" "$source_dir/README.md" "$source_dir/README.ru.md"; do
  rm -rf "$work/usr-local"
  mkdir "$work/usr-local"
  (cd "$work/$top" && cp -R bin share "$work/usr-local/")
  removes_every_file "$document" "$work/usr-local"
done

# A session and a report with its symbolic trace, from where it was unpacked.
run() { run_on "$qemu" "$program"; }
printf '1\n3\n4\nn\n' | run >"$work/out" 2>"$work/err" || fail "a session: $(cat "$work/err")"
grep -q '8\.333$' "$work/out" || fail "bin/velmok does not convert"
status=0
printf '1\nabc\n' | run >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "a refused value: status $status, not 2"
grep -q '^#[0-9]*  0x[0-9a-f]* in main$' "$work/err" || fail "no symbolic trace: $(cat "$work/err")"

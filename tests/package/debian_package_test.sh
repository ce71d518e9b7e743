#!/bin/sh
# The Debian package that CPack makes: its files, as the read-me files
# name and list them, its program the very velmok-portable that the
# end-to-end suites ran, which needs no shared library and so no other
# package, its control fields, its changelog; it installs into an empty
# throw-away root with dpkg, the program runs from there (a cross build's
# under qemu), and it removes cleanly; lintian finds no error and no
# warning in it.
#   debian_package_test.sh BUILD_DIR VERSION DESCRIPTION ARCHITECTURE [QEMU]
# (ARCHITECTURE, Debian's, and QEMU, the emulator of a cross build's
# program, from cmake/linux_processors.txt).
set -eu
build=$1
version=$2
description=$3
architecture=$4
qemu=${5:-}
. "$(dirname "$0")/common.sh"

skip_unless_built "$build/velmok-portable"
make_package "$build" DEB "velmok_${version}_${architecture}.deb"
package="$work/velmok_${version}_${architecture}.deb"

dpkg-deb --fsys-tarfile "$package" | tar -t | grep -v '/$' | sort >"$work/files"
cat >"$work/expected" <<'LIST'
./usr/bin/velmok
./usr/share/doc/velmok/README.md
./usr/share/doc/velmok/README.ru.md
./usr/share/doc/velmok/THIRD-PARTY-NOTICES
./usr/share/doc/velmok/changelog.gz
./usr/share/doc/velmok/copyright
./usr/share/lintian/overrides/velmok
./usr/share/man/man1/velmok.1.gz
./usr/share/man/ru/man1/velmok.1.gz
LIST
diff -u "$work/expected" "$work/files"
sed 's|^\.||' "$work/files" >"$work/paths"
readmes_name_and_list "velmok_${version}_${architecture}.deb" deb "$work/paths"

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = velmok ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = electronics ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
field Maintainer | grep -q '^[^<]* <[^@>]*@[^>]*>$' || fail "Maintainer: $(field Maintainer)"
# No dependency: apt installs it on an older system too (Debian 11, Ubuntu
# 20.04 and 22.04), whose C library is older than the program's.
[ -z "$(field Depends)" ] && [ -z "$(field Pre-Depends)" ] || fail "Depends: $(field Depends) $(field Pre-Depends)"
[ "$(field Description | head -n 1)" = "$description" ] || fail "Description: $(field Description | head -n 1)"
[ "$(field Description | wc -l)" -gt 3 ] || fail "Description without a long text"

# The changelog of this version, in Debian's format.
dpkg-deb -x "$package" "$work/contents"
cmp "$work/contents/usr/bin/velmok" "$build/velmok-portable" || fail "usr/bin/velmok is not the velmok-portable of $build"
readelf -dW "$work/contents/usr/bin/velmok" | grep -q '(NEEDED)' && fail "usr/bin/velmok needs a shared library"
readelf -lW "$work/contents/usr/bin/velmok" | grep -q 'INTERP' && fail "usr/bin/velmok names a program interpreter"
zcat "$work/contents/usr/share/doc/velmok/changelog.gz" | head -n 1 |
  grep -q "^velmok ($version) unstable; urgency=medium$" || fail "changelog.gz has no entry for $version"
copyright="$work/contents/usr/share/doc/velmok/copyright"
grep -q '^License: Expat$' "$copyright" || fail "copyright without its licence"
# The program is linked with libbacktrace, whose licence asks for its notice.
grep -q '^Copyright: 2012-2022 Free Software Foundation, Inc\.$' "$copyright" &&
  grep -q '^License: BSD-3-clause$' "$copyright" || fail "copyright without libbacktrace's licence"
# It carries the C library, whose licence asks for its notice too.
grep -q '^License: LGPL-2.1+$' "$copyright" || fail "copyright without the C library's licence"
has_notice "$work/contents/usr/share/doc/velmok/THIRD-PARTY-NOTICES" libbacktrace glibc

# Installed into a root of its own, with dpkg's own database there.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else fakeroot "$@"; fi
}
[ "$architecture" = "$(dpkg --print-architecture)" ] || quietly as_root dpkg --root="$root" --add-architecture "$architecture"
# With nothing else installed there: it depends on nothing.
quietly as_root dpkg --root="$root" -i "$package"
dpkg --root="$root" -s velmok | grep -q '^Status: install ok installed$' || fail "not installed"
printf '1\n3\n4\nn\n' | run_on "$qemu" "$root/usr/bin/velmok" >"$work/out" 2>"$work/err" ||
  fail "the installed velmok failed, status $?: $(cat "$work/err")"
grep -q '8\.333$' "$work/out" || fail "the installed velmok does not convert: $(cat "$work/out" "$work/err")"
quietly as_root dpkg --root="$root" -r velmok
left=$(find "$root" -path "$root/var/lib/dpkg" -prune -o ! -type d -print)
[ -z "$left" ] || fail "left after removal: $left"
dpkg --root="$root" -s velmok 2>/dev/null | grep -q '^Status: install ok installed$' && fail "still installed"

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error,warning "$package"
else
  echo "lintian is not installed: the package was not checked by it"
fi

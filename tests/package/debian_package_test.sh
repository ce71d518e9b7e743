#!/bin/sh
# The Debian package that CPack makes: its files, as the read-me files
# name and list them, its control fields, its changelog; it installs into
# a throw-away root with dpkg, the program runs from there (the ARM ones
# under qemu, with the ARM C library of libc6-arm64-cross or
# libc6-armhf-cross), and it
# removes cleanly; lintian finds no error and no warning in it.
#   debian_package_test.sh BUILD_DIR VERSION DESCRIPTION PROCESSOR [QEMU]
set -eu
build=$1
version=$2
description=$3
processor=$4
qemu=${5:-}
. "$(dirname "$0")/common.sh"

skip_unless_built "$build/velmok"
case $processor in
  aarch64) architecture=arm64 triplet=aarch64-linux-gnu ;;
  armhf) architecture=armhf triplet=arm-linux-gnueabihf ;;
  *) architecture=amd64 triplet=x86_64-linux-gnu ;;
esac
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
[ "$(field Architecture)" = $architecture ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = electronics ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
field Maintainer | grep -q '^[^<]* <[^@>]*@[^>]*>$' || fail "Maintainer: $(field Maintainer)"
# From dpkg-shlibdeps, with the C library's symbols of the package's
# architecture: a package of this architecture, and a version.
field Depends | grep -q '^libc6 (>= 2\.[0-9]*)$' || fail "Depends, not from dpkg-shlibdeps: $(field Depends)"
[ "$(field Description | head -n 1)" = "$description" ] || fail "Description: $(field Description | head -n 1)"
[ "$(field Description | wc -l)" -gt 3 ] || fail "Description without a long text"

# The changelog of this version, in Debian's format.
dpkg-deb -x "$package" "$work/contents"
zcat "$work/contents/usr/share/doc/velmok/changelog.gz" | head -n 1 |
  grep -q "^velmok ($version) unstable; urgency=medium$" || fail "changelog.gz has no entry for $version"
copyright="$work/contents/usr/share/doc/velmok/copyright"
grep -q '^License: Expat$' "$copyright" || fail "copyright without its licence"
# The program is linked with libbacktrace, whose licence asks for its notice.
grep -q '^Copyright: 2012-2022 Free Software Foundation, Inc\.$' "$copyright" &&
  grep -q '^License: BSD-3-clause$' "$copyright" || fail "copyright without libbacktrace's licence"
# It carries the C library's two rounding-mode functions, whose licence
# asks for its notice too.
grep -q '^License: LGPL-2.1+$' "$copyright" || fail "copyright without the C library's licence"
has_notice "$work/contents/usr/share/doc/velmok/THIRD-PARTY-NOTICES" libbacktrace glibc

# Installed into a root of its own, with dpkg's own database there.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else fakeroot "$@"; fi
}
[ $architecture = "$(dpkg --print-architecture)" ] || quietly as_root dpkg --root="$root" --add-architecture $architecture
# The libraries it depends on are those of this machine, not of that root.
quietly as_root dpkg --root="$root" --force-depends -i "$package"
dpkg --root="$root" -s velmok | grep -q '^Status: install ok installed$' || fail "not installed"
# Under the emulator, an ARM program finds its C library there.
export QEMU_LD_PREFIX=/usr/$triplet
printf '1\n3\n4\nn\n' | run_on "$processor" "$qemu" "$root/usr/bin/velmok" >"$work/out" 2>"$work/err" ||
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

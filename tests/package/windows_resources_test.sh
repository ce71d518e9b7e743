#!/bin/sh
# The version information and the icon of velmok-win.exe, which Windows
# shows in the file's Properties page and in Explorer, read back with
# wrestool and icotool (icoutils): the build's version in the numbers and
# in the texts, the texts themselves, and the icon in its three sizes.
#   windows_resources_test.sh EXE VERSION DESCRIPTION
set -eu
exe=$1
version=$2
description=$3
. "$(dirname "$0")/common.sh"

wrestool -x --raw --type=version "$exe" >"$work/version" 2>"$work/log" || fail "no version information: $(cat "$work/log")"
# The texts are UTF-16 key and value pairs, one string each.
strings -el -n 1 "$work/version" >"$work/texts"
has_text() {
  grep -A1 -xF "$1" "$work/texts" | sed -n 2p | grep -qxF "$2" || fail "$1 is not \"$2\": $(cat "$work/texts")"
}
has_text ProductName velmok
has_text ProductVersion "$version"
has_text FileVersion "$version"
has_text FileDescription "velmok: $description"
has_text OriginalFilename velmok-win.exe
has_text InternalName velmok-win
has_text CompanyName "The velmok developers"
copyright=$(grep -m 1 '^Copyright ' "$(dirname "$0")/../../LICENSE")
has_text LegalCopyright "$copyright, MIT License"

# The numbers: the file's and the product's version, each as two 32-bit
# words (major and minor, patch and 0), after the fixed part's signature.
IFS=. read -r major minor patch <<VERSION
$version
VERSION
word() { printf '%02x %02x %02x %02x' $(($2 & 255)) $(($2 >> 8)) $(($1 & 255)) $(($1 >> 8)); }
numbers="$(word "$major" "$minor") $(word "$patch" 0)"
fixed=$(od -An -tx1 -v "$work/version" | tr -s ' \n' '  ')
case "$fixed" in
  *" bd 04 ef fe 00 00 01 00 $numbers $numbers "*) ;;
  *) fail "the version numbers are not $version ($numbers): $fixed" ;;
esac

wrestool -x --type=group_icon "$exe" >"$work/icon.ico" 2>"$work/log" || fail "no icon: $(cat "$work/log")"
icotool -l "$work/icon.ico" | sed 's/.*--width=\([0-9]*\) --height=\([0-9]*\).*/\1x\2/' >"$work/sizes"
printf '16x16\n32x32\n48x48\n' | diff -u - "$work/sizes"

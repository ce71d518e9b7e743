#!/bin/sh
# The zip of the page that CPack makes from the WebAssembly build: its
# files, as the read-me files name and list them; the page itself, the
# same bytes as the one the browser test opens, with nothing in it that
# loads from elsewhere; the notices of the libraries inside it.
#   web_zip_test.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
. "$(dirname "$0")/common.sh"
[ -f "$build/velmok.html" ] || { echo "$build/velmok.html has not been built: skipped"; exit 77; }

top="velmok-$version-web"
make_package "$build" ZIP "$top.zip"
(cd "$work" && cmake -E tar xf "$top.zip")
(cd "$work" && find "$top" -type f | sort) >"$work/files"
cat >"$work/expected" <<LIST
$top/LICENSE
$top/README.md
$top/README.ru.md
$top/THIRD-PARTY-NOTICES
$top/velmok.html
LIST
diff -u "$work/expected" "$work/files"
sed "s|^$top/||" "$work/files" | LC_ALL=C sort >"$work/names"
readmes_name_and_list "$top.zip" web "$work/names"

cmp "$build/velmok.html" "$work/$top/velmok.html" || fail "the zip's velmok.html is not the page of the build"
# Every script, style and picture is inside the page: no element takes one
# from an address.
if grep -Eq '<(script|link|img|iframe)[^>]*(src|href)=' "$work/$top/velmok.html"; then
  fail "velmok.html loads something from elsewhere: $(grep -Eo '<(script|link|img|iframe)[^>]*(src|href)=[^>]*>' "$work/$top/velmok.html" | head -3)"
fi
has_notice "$work/$top/THIRD-PARTY-NOTICES" emscripten fast_float
for library in xterm.js xterm-pty "Apache License 2.0"; do
  grep -q "^$library, " "$work/$top/THIRD-PARTY-NOTICES" || fail "THIRD-PARTY-NOTICES does not name $library"
done

#!/bin/sh
# The zip of the page that CPack makes from the WebAssembly build: its
# files, as the read-me files name and list them; the page itself, the
# same bytes as the one the browser test opens, with nothing in it that
# loads from elsewhere; the notices of the libraries inside it.  Then the
# zip of the site that CPack makes beside it: one folder of the site's
# files, as the read-me files name and list them; its page, manifest,
# service worker and icons the same bytes as those the site test serves;
# the icons at their sizes; the notices.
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

top="velmok-$version-site"
[ -f "$work/$top.zip" ] || fail "CPack made no $top.zip beside the zip of the page"
(cd "$work" && cmake -E tar xf "$top.zip")
(cd "$work" && find "$top" -type f | sort) >"$work/files"
cat >"$work/expected" <<LIST
$top/LICENSE
$top/THIRD-PARTY-NOTICES
$top/apple-touch-icon.png
$top/icon-192.png
$top/icon-512.png
$top/index.html
$top/manifest.webmanifest
$top/service-worker.js
LIST
diff -u "$work/expected" "$work/files"
sed "s|^$top/||" "$work/files" | LC_ALL=C sort >"$work/names"
readmes_name_and_list "$top.zip" site "$work/names"

for file in index.html manifest.webmanifest service-worker.js apple-touch-icon.png icon-192.png icon-512.png; do
  cmp "$build/site/$file" "$work/$top/$file" || fail "the zip's $file is not the site's of the build"
done
# A PNG's width and height: the 4 bytes each of its header's chunk, from byte 16.
for icon in apple-touch-icon.png:180 icon-192.png:192 icon-512.png:512; do
  size=${icon#*:}
  [ "$(od -An -tx1 -j16 -N8 "$work/$top/${icon%:*}" | tr -d ' \n')" = "$(printf '%08x%08x' "$size" "$size")" ] ||
    fail "${icon%:*} is not of $size by $size pixels"
done
# The site's page is the page of the file with the app's links: the same
# program and terminal, nothing loaded from another address.
if grep -Eo '<(script|link|img|iframe)[^>]*(src|href)=[^>]*>' "$work/$top/index.html" | grep -Eq '(src|href)="[a-z]+:|//'; then
  fail "index.html loads something from another address"
fi
grep -q '<link rel="manifest" href="manifest.webmanifest">' "$work/$top/index.html" || fail "index.html names no manifest"
has_notice "$work/$top/THIRD-PARTY-NOTICES" emscripten fast_float

#!/bin/sh
# The zip of the site that CPack makes from the WebAssembly build beside the
# zip of the page: one folder of the site's files, as the read-me files name
# and list them; its page, manifest, service worker and icons the same bytes
# as those the site test serves; the icons at their sizes; the notices of
# the libraries inside the page.
#   site_zip_test.sh BUILD_DIR VERSION
set -eu
build=$1
version=$2
. "$(dirname "$0")/common.sh"
[ -f "$build/site/index.html" ] || { echo "$build/site/index.html has not been built: skipped"; exit 77; }

top="velmok-$version-site"
make_package "$build" ZIP "$top.zip"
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
for icon in apple-touch-icon.png:180 icon-192.png:192 icon-512.png:512; do
  size=${icon#*:}
  file "$work/$top/${icon%:*}" | grep -q "PNG image data, $size x $size," || fail "${icon%:*} is not a PNG of $size by $size pixels"
done
# The site's page is the page of the file with the app's links: the same
# program and terminal, nothing loaded from another address.
if grep -Eo '<(script|link|img|iframe)[^>]*(src|href)=[^>]*>' "$work/$top/index.html" | grep -Eq '(src|href)="[a-z]+:|//'; then
  fail "index.html loads something from another address"
fi
grep -q '<link rel="manifest" href="manifest.webmanifest">' "$work/$top/index.html" || fail "index.html names no manifest"
has_notice "$work/$top/THIRD-PARTY-NOTICES" emscripten fast_float

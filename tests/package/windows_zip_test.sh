#!/bin/sh
# The Windows zip that CPack makes: its files, as the read-me files name
# and list them (all but the installer's uninstaller), the CR LF line ends
# of its texts, which name no file that is not there, and the launcher, run by
# Wine's command interpreter, which starts velmok-win.exe and passes its
# exit status on.
#   windows_zip_test.sh BUILD_DIR VERSION SYSTEM
# (SYSTEM: win64, or win32 for the 32-bit build)
set -eu
build=$1
version=$2
system=$3
. "$(dirname "$0")/common.sh"

top="velmok-$version-$system"
make_package "$build" ZIP "$top.zip"
(cd "$work" && cmake -E tar xf "$top.zip")
(cd "$work" && find "$top" -type f | sort) >"$work/files"
cat >"$work/expected" <<LIST
$top/LICENSE.txt
$top/MANUAL.ru.txt
$top/MANUAL.txt
$top/README.ru.txt
$top/README.txt
$top/THIRD-PARTY-NOTICES.txt
$top/velmok-win.exe
$top/velmok.cmd
LIST
diff -u "$work/expected" "$work/files"
sed "s|^$top/||" "$work/files" | LC_ALL=C sort >"$work/names"
echo Uninstall.exe | LC_ALL=C sort -m - "$work/names" >"$work/names-installed"
readmes_name_and_list "$top.zip" windows "$work/names-installed"
lists_files "$work/$top/README.txt" Files "$work/names"
lists_files "$work/$top/README.ru.txt" Файлы "$work/names"

cr=$(printf '\r')
for text in velmok.cmd README.txt README.ru.txt MANUAL.txt MANUAL.ru.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  lines=$(wc -l <"$work/$top/$text")
  crlf=$(grep -c "$cr\$" "$work/$top/$text" || true)
  [ "$lines" -gt 0 ] && [ "$lines" -eq "$crlf" ] || fail "$text: $crlf of $lines lines end in CR LF"
done

names_only_present_files "$work/$top"

# velmok-win.exe is linked with libbacktrace and winpthreads, whose
# licences ask for their notices.
has_notice "$work/$top/THIRD-PARTY-NOTICES.txt" libbacktrace winpthreads

# The launcher under Wine's cmd, with typed lines from a pipe.
launcher="Z:$(echo "$work/$top/velmok.cmd" | tr / '\\')"
run() {
  printf "$1" | "$build/wine-run" cmd /c "$launcher" >"$work/out" 2>"$work/err"
}
status=0
run '1\r\n3\r\n4\r\nn\r\n' || status=$?
[ "$status" -eq 0 ] || fail "a whole session: status $status; $(cat "$work/err")"
grep -q '8\.333' "$work/out" || fail "a whole session: no result: $(cat "$work/out")"
status=0
run '1\r\n\r\n' || status=$?
[ "$status" -eq 2 ] || fail "an empty value line: status $status, not 2"
grep -q '^At line 16 of file velmok' "$work/err" || fail "an empty value line: $(cat "$work/err")"

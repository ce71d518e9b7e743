#!/bin/sh
# cmake --install into a temporary DESTDIR puts exactly the expected files
# under the prefix, as the read-me files list them, the installed program
# runs, and the read-me files' removal command takes every file away.
#   install_test.sh BUILD_DIR
set -eu
build=$1
. "$(dirname "$0")/common.sh"

quietly env DESTDIR="$work/root" cmake --install "$build" --prefix /opt/velmok

(cd "$work/root" && find . -type f | sort) >"$work/files"
cat >"$work/expected" <<'LIST'
./opt/velmok/bin/velmok
./opt/velmok/share/doc/velmok/CHANGELOG.md
./opt/velmok/share/doc/velmok/LICENSE
./opt/velmok/share/doc/velmok/README.md
./opt/velmok/share/doc/velmok/README.ru.md
./opt/velmok/share/doc/velmok/THIRD-PARTY-NOTICES
./opt/velmok/share/man/man1/velmok.1
./opt/velmok/share/man/ru/man1/velmok.1
LIST
diff -u "$work/expected" "$work/files"

has_notice "$work/root/opt/velmok/share/doc/velmok/THIRD-PARTY-NOTICES" libbacktrace glibc

printf '1\n3\n4\nn\n' | "$work/root/opt/velmok/bin/velmok" >"$work/out"
grep -q '8\.333$' "$work/out" || fail "the installed velmok does not convert"

# What the read-me files list of it, and their command that removes it.
(cd "$work/root/opt/velmok" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
for document in "$source_dir/README.md" "$source_dir/README.ru.md"; do
  lists_files "$document" install "$work/installed"
  rm -rf "$work/copy"
  cp -R "$work/root/opt/velmok" "$work/copy"
  removes_every_file "$document" "$work/copy"
done

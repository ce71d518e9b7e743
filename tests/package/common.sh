# What the checks of the installed files and the packages share: a
# temporary directory that goes away at the end, a failure with its
# reason, and commands whose output is shown only when they fail.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$*"
  exit 1
}

# skip_unless_built PROGRAM: the test is skipped (status 77) when the build
# tree of PROGRAM has not built it, as that of the 64-bit ARM build may not.
skip_unless_built() {
  [ -x "$1" ] || { echo "$1 has not been built: skipped"; exit 77; }
}

quietly() {
  "$@" >"$work/log" 2>&1 || { cat "$work/log"; fail "failed: $*"; }
}

# make_package BUILD_DIR GENERATOR FILE: CPack makes the package FILE of
# the build tree in the temporary directory.
make_package() {
  quietly cpack --config "$1/CPackConfig.cmake" -G "$2" -B "$work"
  [ -f "$work/$3" ] || fail "CPack made no $3"
}

# has_notice FILE NAME: FILE (CR LF line ends or not) carries the notice of
# the library NAME, packaging/notices/NAME.txt, under a line that names it.
has_notice() {
  notice="$(dirname "$0")/../../packaging/notices/$2.txt"
  tr -d '\r' <"$1" >"$work/notices"
  grep -q "^$2, " "$work/notices" || fail "$1 does not name $2"
  first=$(grep -n -x -F "$(head -n 1 "$notice")" "$work/notices" | head -n 1 | cut -d: -f1)
  [ -n "$first" ] || fail "$1 has no notice of $2"
  sed -n "$first,\$p" "$work/notices" | head -n "$(wc -l <"$notice")" | cmp -s - "$notice" ||
    fail "$1 has not the whole notice of $2"
}

# names_only_present_files DIR: every file that a text in DIR names (a word
# with the ending of a file name) is in DIR.
names_only_present_files() {
  for text in "$1"/*.txt; do
    for name in $(grep -oE '[A-Za-z0-9_.-]+\.(txt|exe|cmd|md|html|zip|ico|lnk|dll)\b' "$text" | sort -u); do
      [ -e "$1/$name" ] || fail "$(basename "$text") names $name, which is not there"
    done
  done
}

# What the checks of the installed files and the packages share: a
# temporary directory that goes away at the end, a failure with its
# reason, and commands whose output is shown only when they fail.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$*"
  exit 1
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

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

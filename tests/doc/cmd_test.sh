#!/bin/sh
# The cmd examples of a user document, each saved as a batch file and run
# by Wine's command interpreter with the velmok-win.exe of a Windows build
# on PATH: each writes what the output block after it shows (line ends
# aside).
#   cmd_test.sh DOCUMENT WINDOWS_BUILD_DIR
set -eu
document=$1
build=$2
. "$(dirname "$0")/../package/common.sh"
name=$(basename "$document")
skip_unless_built "$build/velmok-win.exe"

doc_blocks "$document" "$work/blocks"
ls "$work/blocks"/*.cmd >/dev/null 2>&1 || fail "$name has no cmd example"
export WINEPATH="Z:$(echo "$build" | tr / '\\')"
for example in "$work/blocks"/*.cmd; do
  number=$(basename "$example" .cmd)
  output="$work/blocks/$(printf '%02d' $((${number#0} + 1))).output"
  [ -f "$output" ] || fail "$name: the cmd example $number has no output block after it"
  sed 's/$/\r/' "$example" >"$work/example.cmd"
  # Now and then Wine does not start a program at all: such a run is made again.
  for attempt in 1 2 3; do
    status=0
    (cd "$work" && "$build/wine-run" cmd /c example.cmd) >"$work/out" 2>"$work/err" || status=$?
    [ "$status" -ne 0 ] && [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || break
  done
  tr -d '\r' <"$work/out" | diff -u "$output" - >"$work/difference" ||
    fail "$name: cmd example $number: $(cat "$work/difference") $(cat "$work/err")"
done

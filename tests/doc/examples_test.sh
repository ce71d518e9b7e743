#!/bin/sh
# The examples of a user document against the real programs, each one
# first on PATH as velmok, at a terminal's TERM: each shell example writes
# on standard output what the output block after it shows (the addresses
# of a stack trace and blanks at the ends of lines aside), and each row of
# a table of results (a menu answer, the two values typed, the two results
# shown) is what the program shows.
#   examples_test.sh DOCUMENT PROGRAM...
set -eu
document=$1
shift
. "$(dirname "$0")/../package/common.sh"
name=$(basename "$document")

doc_blocks "$document" "$work/blocks"
ls "$work/blocks"/*.sh >/dev/null 2>&1 || fail "$name has no shell example"
ls "$work/blocks"/*.results >/dev/null 2>&1 || fail "$name has no table of results"
export TERM=xterm
# The text of an output, as it is compared.
comparable() { awk '{ gsub(/0x[0-9a-f]+/, "0x..."); sub(/[ \t]+$/, ""); print }' "$1"; }

for program do
  skip_unless_built "$program"
  mkdir -p "$work/bin"
  ln -sf "$(cd "$(dirname "$program")" && pwd)/$(basename "$program")" "$work/bin/velmok"

  for example in "$work/blocks"/*.sh; do
    number=$(basename "$example" .sh)
    output="$work/blocks/$(printf '%02d' $((${number#0} + 1))).output"
    [ -f "$output" ] || fail "$name: the example $number has no output block after it"
    PATH="$work/bin:$PATH" sh "$example" >"$work/out" 2>"$work/err" || true
    comparable "$output" >"$work/expected"
    comparable "$work/out" | diff -u "$work/expected" - >"$work/difference" ||
      fail "$name: example $number with $program: $(cat "$work/difference") $(cat "$work/err")"
  done

  for table in "$work/blocks"/*.results; do
    tail -n +3 "$table" | awk -F'|' '{ for (i = 2; i <= 4; i++) gsub(/^ +| +$|`/, "", $i); print $2 "|" $3 "|" $4 }' |
      while IFS='|' read -r menu values shown; do
        results=$(printf '%s\n%s\n%s\nn\n' "$menu" "${values%%, *}" "${values#*, }" | TERM=dumb "$program" |
          awk '/ Z\t= / { printf "%s%s", separator, $NF; separator = ", " }')
        [ "$results" = "$shown" ] || fail "$name: $menu with $values gives $results with $program, not $shown"
      done
  done
done

#!/bin/sh
# The manual pages render without a warning of groff or man, carry the
# version and the release date of the build, and have a NAME line that
# the manual page indexer finds.
#   man_pages_test.sh VERSION DATE PAGE...
set -eu
version=$1
date=$2
shift 2
status=0
for page in "$@"; do
  # groff with preconv and the UTF-8 device, as man runs it.
  warnings=$(groff -k -Tutf8 -man -ww -z "$page" 2>&1)
  warnings="$warnings$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
  if [ -n "$warnings" ]; then
    echo "$page: $warnings"
    status=1
  fi
  if ! head -n 5 "$page" | grep -q "^\.TH VELMOK 1 $date \"velmok $version\""; then
    echo "$page: no header line with velmok $version of $date"
    status=1
  fi
  if ! lexgrog "$page" | grep -q '"velmok - .'; then
    echo "$page: lexgrog finds no NAME line"
    status=1
  fi
done
exit $status

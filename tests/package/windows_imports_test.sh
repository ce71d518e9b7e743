#!/bin/sh
# Every function that a Windows program imports is one that Windows 7 SP1
# has: each import that objdump lists is looked up in windows_imports.txt,
# which gives the oldest Windows of each function that velmok may import.
# An import that is not listed, or that needs a Windows newer than 7, fails
# the test, named.  The same check must fail on PLANTED, a program that
# imports a function of Windows 8, and name that function.
#   windows_imports_test.sh OBJDUMP PROGRAM PLANTED
set -eu
objdump=$1
program=$2
planted=$3
. "$(dirname "$0")/common.sh"
list="$(dirname "$0")/windows_imports.txt"

# imports PROGRAM: "DLL function" for each function that PROGRAM imports by
# name; one it imported by number alone would be "DLL #number".  objdump
# lists the imports of a DLL under a heading whose columns tell the
# listing's form: "vma: Hint/Ord Member-Name" (binutils 2.40, Debian 12),
# with the hint before the name, or "<none>" and the number; or "vma:
# Ordinal Hint Member-Name" (binutils 2.44, Debian 13), with "<none>"
# (no number), the hint in hexadecimal and the name, or the number and no
# name.  The next DLL's table entry, a line of six numbers, follows
# without a blank line there.
imports() {
  "$objdump" -p "$1" >"$work/headers" || fail "$objdump cannot read $1"
  awk '
    /^[ \t]*DLL Name: / { dll = $3; next }
    dll != "" && /^[ \t]*$/ { next }
    dll != "" && /^[ \t]*vma:/ { columns = ($0 ~ /Ordinal[ \t]+Hint/) ? "ordinal hint" : "hint"; next }
    dll != "" && columns == "ordinal hint" && $2 == "<none>" && NF >= 4 { print dll, $4; next }
    dll != "" && columns == "ordinal hint" && $2 ~ /^[0-9a-f]+$/ && (NF == 2 || $3 == "<none>") { print dll, "#" $2; next }
    dll != "" && columns == "hint" && /^[ \t]*[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_?@$][^ \t]*$/ { print dll, $3; next }
    dll != "" && columns == "hint" && /^[ \t]*[0-9a-f]+[ \t]+<none>[ \t]+[0-9a-f]+/ { print dll, "#" $3; next }
    /^The / { dll = "" }
  ' "$work/headers" | sort -u
}

# problems PROGRAM: one line for each import of PROGRAM that Windows 7 SP1
# lacks or that the list does not know.
problems() {
  imports "$1" >"$work/imports"
  [ -s "$work/imports" ] || fail "objdump lists no import of $1"
  grep -q '^KERNEL32.dll ' "$work/imports" || fail "no import of $1 from KERNEL32.dll: the listing was not read"
  awk '
    NR == FNR {
      if ($0 !~ /^#/ && NF == 3) version[toupper($1) " " $2] = $3
      next
    }
    {
      key = toupper($1) " " $2
      if (!(key in version)) {
        print $2 " (" $1 "): not in windows_imports.txt; add it with the oldest Windows that has it"
      } else if (version[key] !~ /^(2000|XP|Vista|7)$/) {
        print $2 " (" $1 "): needs Windows " version[key] ", newer than Windows 7 SP1"
      }
    }
  ' "$list" "$work/imports"
}

problems "$program" >"$work/problems"
[ ! -s "$work/problems" ] || fail "$(basename "$program") imports what Windows 7 SP1 lacks:
$(cat "$work/problems")"
echo "$(basename "$program"): $(wc -l <"$work/imports") imports, all in Windows 7 SP1"

problems "$planted" >"$work/problems"
grep -q '^GetSystemTimePreciseAsFileTime (KERNEL32.dll): needs Windows 8, newer than Windows 7 SP1$' "$work/problems" ||
  fail "the check does not name the Windows 8 function that $(basename "$planted") imports: $(cat "$work/problems")"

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

# tree_compiler BUILD: the C++ compiler that the build tree BUILD was
# configured with, as CMake records it there.
tree_compiler() {
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
  [ -x "$compiler" ] || fail "$1 records no compiler (CMakeFiles/*/CMakeCXXCompiler.cmake)"
  echo "$compiler"
}

# static_pie BUILD: whether the C library of the build tree BUILD has the
# start file of a static position-independent program (rcrt1.o), with which
# the build links velmok-portable as one (runtime/linux/portable.cmake);
# without it, the program is static at a fixed address.  Debian's armhf C
# library has none, nor Debian 12's riscv64 one.
static_pie() {
  start=$("$(tree_compiler "$1")" -print-file-name=rcrt1.o)
  [ "$start" != rcrt1.o ] && [ -f "$start" ]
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

# has_notice FILE NAME...: FILE (CR LF line ends or not) carries the notice
# of each library NAME, packaging/notices/<NAME>.txt, under a line that names
# it.
has_notice() {
  tr -d '\r' <"$1" >"$work/notices"
  notices_file=$1
  shift
  for library do
    notice="$(dirname "$0")/../../packaging/notices/$library.txt"
    grep -q "^$library, " "$work/notices" || fail "$notices_file does not name $library"
    first=$(grep -n -x -F "$(head -n 1 "$notice")" "$work/notices" | head -n 1 | cut -d: -f1)
    [ -n "$first" ] || fail "$notices_file has no notice of $library"
    sed -n "$first,\$p" "$work/notices" | head -n "$(wc -l <"$notice")" | cmp -s - "$notice" ||
      fail "$notices_file has not the whole notice of $library"
  done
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

# The source tree, with the user documents.
source_dir="$(dirname "$0")/../.."

# doc_blocks DOCUMENT DIR: each block of the Markdown DOCUMENT that a line
# <!-- doc-test: KIND --> introduces, numbered in their order, as
# DIR/NN.KIND (blanks in KIND as -): a fenced block without its fences and
# the indentation of its opening fence, or a table.
doc_blocks() {
  rm -rf "$2"
  mkdir -p "$2"
  awk -v dir="$2" '
    /^ *<!-- doc-test: .* -->$/ {
      kind = $0
      sub(/^ *<!-- doc-test: /, "", kind)
      sub(/ -->$/, "", kind)
      gsub(/ /, "-", kind)
      file = sprintf("%s/%02d.%s", dir, ++count, kind)
      printf "" >file
      state = "marked"
      next
    }
    state == "marked" && /^ *```/ { indent = index($0, "`") - 1; state = "fenced"; next }
    state == "marked" && /^\|/ { state = "table" }
    state == "fenced" && /^ *```/ { state = ""; next }
    state == "fenced" { print substr($0, indent + 1) >file; next }
    state == "table" && /^\|/ { print >file; next }
    { state = "" }
  ' "$1"
}

# documented_files DOCUMENT LIST: the files that DOCUMENT lists, sorted: in
# a Markdown document the first word of each line of its block "files
# LIST", in a text the first word of each line of the paragraph under the
# heading LIST.
documented_files() {
  case $1 in
    *.md)
      doc_blocks "$1" "$work/documented"
      cat "$work/documented"/*."files-$2" 2>/dev/null || true ;;
    *)
      tr -d '\r' <"$1" | awk -v heading="$2" '
        $0 == heading { state = 1; next }
        state == 1 { state = 2; next }
        state == 2 && NF == 0 { exit }
        state == 2' ;;
  esac | awk '{ print $1 }' | LC_ALL=C sort
}

# lists_files DOCUMENT LIST FILES: DOCUMENT lists the files of FILES (one a
# line, sorted), no more and no fewer.
lists_files() {
  documented_files "$1" "$2" | diff -u - "$3" >"$work/list-difference" ||
    fail "$(basename "$1") does not list the files ($2) as they are installed: $(cat "$work/list-difference")"
}

# mentioned_in NAME DOCUMENT...: each DOCUMENT names the file NAME.
mentioned_in() {
  file_name=$1
  shift
  for document do
    grep -qF "$file_name" "$document" || fail "$(basename "$document") does not name $file_name"
  done
}

# readmes_name_and_list NAME LIST FILES: each read-me file of the source
# tree names the file NAME and lists the files of FILES (as lists_files).
readmes_name_and_list() {
  for readme in "$source_dir/README.md" "$source_dir/README.ru.md"; do
    mentioned_in "$1" "$readme"
    lists_files "$readme" "$2" "$3"
  done
}

# run_on QEMU COMMAND...: COMMAND, under the emulator QEMU where one is
# given (a cross build's program), or on this machine.
run_on() {
  run_qemu=$1
  shift
  if [ -z "$run_qemu" ]; then "$@"; else "$run_qemu" "$@"; fi
}

# removal_command DOCUMENT PREFIX: the command with which DOCUMENT removes
# what was copied to /usr/local ("sudo rm -r /usr/local/..." with its
# continuation lines), for PREFIX and without sudo.
removal_command() {
  awk '/sudo rm -r \/usr\/local\// { on = 1 } on { print; if (!/\\$/) exit }' "$1" |
    sed -e 's/^ *//' -e 's/^sudo //' -e "s|/usr/local|$2|g"
}

# The files of another package beside velmok's in PREFIX, which its removal
# command must leave alone.
other_package_files="bin/other share/man/man1/other.1 share/doc/other/x"

# removes_every_file DOCUMENT PREFIX: the removal command of DOCUMENT, run
# for PREFIX beside the files of another package, takes away every file of
# velmok's there and no other.  It runs as root, so it must be "rm -r" and
# paths under PREFIX, none with a .. in it, which rm gets as written,
# without the shell's expansions; anything else fails the test before a
# file is removed.
removes_every_file() {
  removal_document=$(basename "$1")
  removal_prefix=$2
  removal=$(removal_command "$1" "$2")
  [ -n "$removal" ] || fail "$removal_document says nowhere how to remove velmok"
  for other in $other_package_files; do
    mkdir -p "$(dirname "$removal_prefix/$other")"
    echo other >"$removal_prefix/$other"
  done
  # Its words, split as the shell would but without globbing.
  set -f
  set -- $(printf '%s\n' "$removal" | sed 's/\\$//')
  set +f
  [ $# -gt 2 ] && [ "$1" = rm ] && [ "$2" = -r ] ||
    fail "$removal_document: its removal command is not rm -r and paths: $removal"
  shift 2
  for path do
    case $path in
      */../* | */..) fail "$removal_document: its removal command climbs out of $removal_prefix: $path" ;;
      "$removal_prefix"/?*) ;;
      *) fail "$removal_document: its removal command removes $path, not under $removal_prefix" ;;
    esac
  done
  rm -r "$@" || fail "$removal_document: its removal command failed: $removal"
  left=$(cd "$removal_prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ')
  expected=$(printf '%s\n' $other_package_files | LC_ALL=C sort | tr '\n' ' ')
  [ "$left" = "$expected" ] ||
    fail "$removal_document: after its removal command: ${left:-nothing}; only the other package's should stay: $expected"
}

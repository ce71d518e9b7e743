#!/bin/sh
# The Linux downloads that the user documents name, against the table of
# the Linux processors (cmake/linux_processors.txt): the download table of
# each read-me file names the Debian package and the tarball of every
# processor of the table, the read-me file names no Linux package of
# another, and gives the oldest kernel of each; the tarball's install
# notes name the tarball of every processor and of no other.
#   downloads_test.sh SOURCE_TREE
set -eu
tree=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The processors' tarball names, Debian architectures and kernels, sorted.
grep -v '^#' "$tree/cmake/linux_processors.txt" | awk 'NF { print $2 }' | LC_ALL=C sort -u >"$work/tarballs"
grep -v '^#' "$tree/cmake/linux_processors.txt" | awk 'NF { print $3 }' | LC_ALL=C sort -u >"$work/debians"
grep -v '^#' "$tree/cmake/linux_processors.txt" | awk 'NF { print $6 }' | LC_ALL=C sort -u >"$work/kernels"

# The processors of the tarballs (velmok-<version>-linux-<processor>.tar.gz)
# and the architectures of the Debian packages (velmok_<version>_<debian>.deb)
# that standard input names, sorted.
tarballs_named() {
  grep -o 'velmok-[^ `/]*-linux-[A-Za-z0-9_]*\.tar\.gz' | sed 's/.*-linux-//; s/\.tar\.gz$//' | LC_ALL=C sort -u
}
debians_named() {
  grep -o 'velmok_[^ `_/]*_[a-z0-9]*\.deb' | sed 's/^velmok_[^_]*_//; s/\.deb$//' | LC_ALL=C sort -u
}

# expect [only] WHAT EXPECTED NAMED: the names NAMED are those of EXPECTED:
# all of them and none other, or with "only" none other.
expect() {
  all=true
  if [ "$1" = only ]; then
    all=false
    shift
  fi
  missing=$(LC_ALL=C comm -23 "$2" "$3" | paste -s -d ' ' -)
  other=$(LC_ALL=C comm -13 "$2" "$3" | paste -s -d ' ' -)
  $all || missing=""
  wrong=""
  [ -z "$missing" ] || wrong=" not named: $missing"
  [ -z "$other" ] || wrong="$wrong${wrong:+;} not in cmake/linux_processors.txt: $other"
  if [ -n "$wrong" ]; then
    echo "$1:$wrong"
    failures=$((failures + 1))
  fi
}

for readme in README.md README.ru.md; do
  grep '^|' "$tree/$readme" | tarballs_named >"$work/named"
  expect "$readme: the tarballs of its download table" "$work/tarballs" "$work/named"
  grep '^|' "$tree/$readme" | debians_named >"$work/named"
  expect "$readme: the Debian packages of its download table" "$work/debians" "$work/named"
  tarballs_named <"$tree/$readme" >"$work/named"
  expect only "$readme: the tarballs it names" "$work/tarballs" "$work/named"
  debians_named <"$tree/$readme" >"$work/named"
  expect only "$readme: the Debian packages it names" "$work/debians" "$work/named"
  case $readme in
    *.ru.md) later="или новее" ;;
    *) later="or later" ;;
  esac
  while read -r kernel; do
    grep -qF "$kernel $later" "$tree/$readme" || {
      echo "$readme does not give the kernel $kernel ($kernel $later) of cmake/linux_processors.txt"
      failures=$((failures + 1))
    }
  done <"$work/kernels"
done
for note in INSTALL.in INSTALL.ru.in; do
  tarballs_named <"$tree/packaging/tarball/$note" >"$work/named"
  expect "packaging/tarball/$note: the tarballs it names" "$work/tarballs" "$work/named"
done

echo "the Linux downloads of the read-me files and the install notes: $failures wrong"
[ "$failures" -eq 0 ]

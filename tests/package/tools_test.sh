#!/bin/sh
# The tools of make run, make package and CI, on systems that they cannot
# change: tools/build-velmok with a CMake or a g++ too old or missing says,
# in one line, what the build needs; tools/install-deps without apt-get
# lets the build go on when the build tools are there and says what to
# install when they are not; tools/compare-packages tells equal package
# folders from different ones.  The build tools are stubs first on PATH,
# beside the few commands that the scripts use.
#   tools_test.sh
set -eu
. "$(dirname "$0")/common.sh"
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"

# The commands of the system that the scripts use; no apt-get, no dpkg.
mkdir "$work/system"
for command in cat cmp diff dirname find grep head id mktemp rm sed sort wc; do
  ln -s "$(command -v $command)" "$work/system/$command"
done
# stub NAME TEXT: a command that prints TEXT when asked for its version,
# and otherwise notes its arguments in $work/calls.
stub() {
  mkdir -p "$work/stubs"
  cat >"$work/stubs/$1" <<STUB
#!/bin/sh
case "\$1" in
  --version|-dumpfullversion) echo "$2"; exit 0 ;;
esac
echo "$1 \$*" >>"$work/calls"
STUB
  chmod +x "$work/stubs/$1"
}
tools_of() {
  rm -rf "$work/stubs" "$work/calls"
  mkdir "$work/stubs"
  [ -z "$1" ] || stub cmake "cmake version $1"
  [ -z "$2" ] || { stub g++ "$2"; stub c++ "$2"; }
  stub make "GNU Make 4.3"
}
# run SCRIPT ARGUMENTS...: the script with the stubs and the system's
# commands only; its standard error goes to $work/err, its status to $status.
run() {
  status=0
  env -u CXX PATH="$work/stubs:$work/system" /bin/sh "$tools/$@" >"$work/out" 2>"$work/err" || status=$?
}
expect_line() {
  [ "$status" -eq 1 ] || fail "$1: status $status, not 1"
  [ "$(cat "$work/err")" = "$2" ] || fail "$1: $(cat "$work/err")"
}

needs="velmok: building velmok needs CMake 3.25 or later and g++ 12 or later; this system has"
tools_of 3.18.4 10.2.1
run build-velmok
expect_line "Debian 11" "$needs CMake 3.18.4 and g++ 10.2.1"
tools_of 3.22.1 12.3.0
run build-velmok
expect_line "Ubuntu 22.04 with g++ 12" "$needs CMake 3.22.1"
tools_of 3.25.1 11.4.0
run build-velmok
expect_line "g++ 11" "$needs g++ 11.4.0"
tools_of "" 12.2.0
run build-velmok
expect_line "no cmake" "$needs no CMake"
tools_of 3.25.1 ""
run build-velmok
expect_line "no g++" "$needs no g++"
# New enough: the build goes on to CMake.
tools_of 3.31.6 14.2.1
run build-velmok
grep -q '^cmake --\(preset\|build --preset\) release' "$work/calls" || fail "the build did not go on: $(cat "$work/err")"

# Without apt-get: the build tools that are there are taken as they are.
tools_of 3.25.1 12.2.0
run install-deps build
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "install-deps build without apt-get: $status $(cat "$work/err")"
tools_of "" 12.2.0
run install-deps build
[ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] || fail "install-deps, no cmake: $status $(cat "$work/err")"
grep -q '^velmok: no apt-get to install cmake: install g++ 12 or later, CMake 3.25 or later and make .*dnf install gcc-c++ cmake make.*pacman -S gcc cmake make' \
  "$work/err" || fail "install-deps, no cmake: $(cat "$work/err")"
run install-deps package
[ "$status" -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] || fail "install-deps package without apt-get: $status $(cat "$work/err")"
grep -q '^velmok: package needs Debian.s packages and apt-get' "$work/err" || fail "install-deps package: $(cat "$work/err")"

# compare-packages: equal folders, a byte changed, a file missing.
mkdir -p "$work/a/sub" "$work/b/sub"
for folder in a b; do
  printf 'one' >"$work/$folder/one.deb"
  printf 'two' >"$work/$folder/sub/two.zip"
done
run compare-packages "$work/a" "$work/b"
[ "$status" -eq 0 ] || fail "compare-packages, equal folders: $(cat "$work/out")"
printf 'TWO' >"$work/b/sub/two.zip"
run compare-packages "$work/a" "$work/b"
[ "$status" -eq 1 ] && grep -q '^compare-packages: sub/two.zip differs' "$work/out" ||
  fail "compare-packages, a byte changed: $status $(cat "$work/out")"
rm "$work/b/sub/two.zip"
run compare-packages "$work/a" "$work/b"
[ "$status" -eq 1 ] && grep -q 'do not hold the same files' "$work/out" ||
  fail "compare-packages, a file missing: $status $(cat "$work/out")"

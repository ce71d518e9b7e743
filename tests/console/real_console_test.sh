#!/bin/sh
# velmok-win.exe in a real Windows console: Wine's console window
# (wineconsole) on a virtual X display of its own, with console_driver.exe
# typing key events into it and reading its screen back.  Whole sessions at
# the console's default code page (437, started directly, as a double click
# does) and at 866 (a Russian Windows), the end of the input by Ctrl+Z and
# Enter, Ctrl+C; then the same session through a pipe, whose bytes are the
# Linux program's (with CR LF record ends and <cls> for each clearing).
#   real_console_test.sh BUILD_DIR [WINE32]
# (WINE32: tools/wine32, through whose 32-bit Wine root the 32-bit build's
# Wine commands run)
set -eu
build=$1
route=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
driver="$build/tests/console/console_driver.exe"
work=$(mktemp -d)

# A Wine prefix of its own: the shared session of the other tests runs
# without a display.  The C locale gives the console the code page of an
# English Windows, 437.
export WINEPREFIX="$build/console-wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d" LC_ALL=C
xvfb=""
console=""
# A Wine command: the machine's, or that of the 32-bit Wine root.
on_wine() {
  if [ -n "$route" ]; then "$route" run "$@"; else "$@"; fi
}
end_wine() {
  on_wine wineserver -k >/dev/null 2>&1 || true
  [ -z "$console" ] || wait "$console" 2>/dev/null || true
  console=""
}
cleanup() {
  end_wine
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "$*"
  exit 1
}

# Xvfb picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
tries=0
while [ ! -s "$work/display" ]; do
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  tries=$((tries + 1))
  [ "$tries" -le 300 ] || fail "Xvfb gave no display in 30 s"
  sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"

# The prefix is made on first use; output goes to files, never to a pipe
# that Wine's service processes would keep open.
on_wine wine wineboot >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(cat "$work/wineboot.log")"

# session NAME STEPS COMMAND...: runs COMMAND in a new console window and
# the steps against it.  Only a console that Wine never showed is tried
# again (status 3 of the driver); the screens kept go to $work/NAME.
session() {
  name=$1
  steps=$2
  shift 2
  for attempt in 1 2 3; do
    rm -f "$work/$name"
    (cd "$build" && on_wine wineconsole "$@") >"$work/wineconsole.log" 2>&1 &
    console=$!
    status=0
    (cd "$work" && on_wine wine "$driver" velmok-win.exe "$steps" "$name") >"$work/driver.log" 2>&1 || status=$?
    end_wine
    [ "$status" -eq 3 ] || break
  done
  [ "$status" -eq 0 ] || fail "$name: $(cat "$work/driver.log")"
}

# with_code_page PAGE STEPS: the steps, and a check of the code pages before
# and after them: the program changes neither.
with_code_page() {
  { echo "codepage $1"; cat "$2"; echo "codepage $1"; } >"$work/steps-$1"
  echo "$work/steps-$1"
}

session default "$(with_code_page 437 "$here/session.steps")" velmok-win.exe
diff -u "$here/session.screens" "$work/default" || fail "the screens at code page 437 differ"

session russian "$(with_code_page 866 "$here/session.steps")" cmd /c "chcp 866 >nul & velmok-win.exe"
diff -u "$here/session.screens" "$work/russian" || fail "the screens at code page 866 differ"

session end_of_input "$here/end_of_input.steps" velmok-win.exe
session interrupt "$here/interrupt.steps" velmok-win.exe

# The same session through a pipe: UTF-8 bytes as ever, with the stub
# command interpreter that writes <cls> where the screen is cleared.
printf '1\r\n3,5\r\n-4\r\nн\r\n2\r\n100\r\n50\r\nn\r\n' >"$work/typed"
stub="Z:$(echo "$build/tests/e2e/stub_comspec.exe" | tr / '\\')"
(cd "$build" && on_wine wine tests/e2e/with_comspec.exe "$stub" velmok-win.exe) <"$work/typed" >"$work/piped" 2>"$work/piped.err" ||
  fail "the piped session failed: $(cat "$work/piped.err")"
cmp "$here/session.piped" "$work/piped" || fail "the piped session differs: $(od -c "$work/piped" | head -40)"

#!/bin/sh
# The Windows installer that CPack makes with makensis, under Wine: a 64-bit
# program (32-bit for the 32-bit build, run in a 32-bit Windows); a silent install puts the files in Program Files\velmok, which
# the read-me files list, the
# Start-menu folder with its shortcuts and the entry in the list of
# programs; the installed program runs a session, also through its
# launcher; the silent uninstall takes everything away again.  What is on
# disk and in the registry is checked, not exit statuses: an installer
# that cannot run under Wine still ends with 0.
#   windows_installer_test.sh BUILD_DIR VERSION WINEPREFIX SYSTEM
# (SYSTEM: win64, or win32 for the 32-bit build)
set -eu
build=$1
version=$2
prefix=$3
system=$4
. "$(dirname "$0")/common.sh"

installer="velmok-$version-$system.exe"
make_package "$build" NSIS "$installer"

# A 64-bit installer installs into the 64-bit views of the folders and the
# registry, a 32-bit one into the 32-bit views (the only ones of a 32-bit
# Windows).
case $system in
  win32) wanted_machine=014c ;;
  *) wanted_machine=8664 ;;
esac
pe_header=$(od -An -tu4 -j60 -N4 "$work/$installer" | tr -d ' ')
machine=$(od -An -tx2 -j$((pe_header + 4)) -N2 "$work/$installer" | tr -d ' ')
[ "$machine" = $wanted_machine ] || fail "$installer is not a program for $system (machine $machine)"

# Wine of the build tree's prefix, without the desktop entries that Wine
# would make of the shortcuts in the user's home.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
wine_run() {
  "$build/wine-run" "$@" >"$work/wine.out" 2>"$work/wine.err"
}
folder="$prefix/drive_c/Program Files/velmok"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/velmok"
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\velmok'
publisher='HKLM\Software\The velmok developers'

registry_has() {
  wine_run reg query "$1"
}

# Whether the uninstaller still runs: it works from a copy of itself in the
# temporary folder, and its first process returns at once.
uninstaller_runs() {
  for environment in /proc/[0-9]*/environ; do
    pid=${environment#/proc/}
    pid=${pid%/environ}
    if tr '\0' '\n' <"$environment" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" &&
      tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -q 'nsu.*\.tmp'; then
      return 0
    fi
  done 2>/dev/null
  return 1
}

nothing_left() {
  ! [ -e "$folder" ] && ! [ -e "$menu" ] && ! registry_has "$entry" && ! registry_has "$publisher" &&
    ! uninstaller_runs
}

# What an earlier run left behind (a failed one) goes first.
rm -rf "$folder" "$menu"
wine_run reg delete "$entry" /f || true
wine_run reg delete "$publisher" /f || true

wine_run "Z:$(echo "$work/$installer" | tr / '\\')" /S || true
(cd "$folder" && find . -type f | sort) >"$work/files" || fail "nothing installed in Program Files\\velmok"
cat >"$work/expected" <<'LIST'
./LICENSE.txt
./MANUAL.ru.txt
./MANUAL.txt
./README.ru.txt
./README.txt
./THIRD-PARTY-NOTICES.txt
./Uninstall.exe
./velmok-win.exe
./velmok.cmd
LIST
diff -u "$work/expected" "$work/files"
sed 's|^\./||' "$work/files" | LC_ALL=C sort >"$work/names"
readmes_name_and_list "$installer" windows "$work/names"
cmp "$build/velmok-win.exe" "$folder/velmok-win.exe" || fail "the installed velmok-win.exe is not the one built"
names_only_present_files "$folder"

# The Start menu: the program through its launcher, with its icon, and the
# uninstaller.
(cd "$menu" && ls) >"$work/shortcuts"
printf 'Uninstall.lnk\nvelmok.lnk\n' | diff -u - "$work/shortcuts"
strings -a "$menu/velmok.lnk" | grep -qxF 'C:\Program Files\velmok\velmok.cmd' ||
  fail "the shortcut does not start velmok.cmd: $(strings -a "$menu/velmok.lnk")"
strings -a -el "$menu/velmok.lnk" | grep -qF 'C:\Program Files\velmok\velmok-win.exe' ||
  fail "the shortcut has not the program's icon: $(strings -a -el "$menu/velmok.lnk")"

# The entry in the list of programs.
wine_run reg query "$entry" || fail "no entry in the list of programs"
tr -d '\r' <"$work/wine.out" >"$work/entry"
for value in "DisplayName    REG_SZ    velmok" "DisplayVersion    REG_SZ    $version" \
  "Publisher    REG_SZ    The velmok developers" \
  "UninstallString    REG_SZ    \"C:\\Program Files\\velmok\\Uninstall.exe\"" \
  "DisplayIcon    REG_SZ    C:\\Program Files\\velmok\\velmok-win.exe"; do
  grep -qF "    $value" "$work/entry" || fail "the entry lacks $value: $(cat "$work/entry")"
done

# The installed program, by itself and through its launcher, on typed lines
# from a pipe.
printf '1\r\n3\r\n4\r\nn\r\n' >"$work/typed"
"$build/wine-run" 'C:\Program Files\velmok\velmok-win.exe' <"$work/typed" >"$work/out" 2>"$work/err" ||
  fail "the installed program failed: $(cat "$work/err")"
grep -q '8\.333' "$work/out" || fail "the installed program does not convert: $(cat "$work/out")"
"$build/wine-run" cmd /c call 'C:\Program Files\velmok\velmok.cmd' <"$work/typed" >"$work/out" 2>"$work/err" ||
  fail "the installed launcher failed: $(cat "$work/err")"
grep -q '8\.333' "$work/out" || fail "the installed launcher does not start the program: $(cat "$work/out")"

wine_run 'C:\Program Files\velmok\Uninstall.exe' /S || true
tries=0
until nothing_left; do
  tries=$((tries + 1))
  [ "$tries" -le 600 ] || break
  sleep 0.1
done
[ ! -e "$folder" ] || fail "the uninstaller left: $(cd "$folder" && find .)"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu folder: $(ls "$menu")"
! registry_has "$entry" || fail "the uninstaller left the entry in the list of programs"
! registry_has "$publisher" || fail "the uninstaller left $publisher"
! uninstaller_runs || fail "the uninstaller still runs after 60 s"

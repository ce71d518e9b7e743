#!/bin/sh
# The session that a user document shows, played at a real terminal (a tmux
# pane): each value is typed once its prompt shows, and the screen at each
# prompt, then with the last answer of a screen typed, must be what the
# document shows.  The last answer clears the screen, and the program ends
# with status 0.
#   session_test.sh DOCUMENT PROGRAM [RUNNER]
# RUNNER (wine-run of a Windows build, or node for the WebAssembly build's
# velmok.js) starts PROGRAM when it is given.
set -eu
document=$1
program=$2
runner=${3:-}
. "$(dirname "$0")/../package/common.sh"
if [ -n "$runner" ]; then
  [ -f "$program" ] || { echo "$program has not been built: skipped"; exit 77; }
else
  skip_unless_built "$program"
fi

doc_blocks "$document" "$work/blocks"
ls "$work/blocks"/*.screen >/dev/null 2>&1 || fail "$(basename "$document") shows no session"

# The terminal: a pane of 100 by 40 characters that stays when the program
# ends, with nothing written over its last screen.  The shell that starts
# the program keeps its exit status.
export LC_ALL=C.UTF-8
printf 'set-option -g remain-on-exit on\nset-option -g remain-on-exit-format ""\n' >"$work/tmux.conf"
terminal() { tmux -f "$work/tmux.conf" -S "$work/tmux" "$@" </dev/null; }
trap 'terminal kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
terminal new-session -d -x 100 -y 40 "$runner '$program'; echo \$? >'$work/status'"

# The screen as it shows: its lines without their trailing blanks, up to the last one that is not empty.
screen() { terminal capture-pane -p | awk '{ line[NR] = $0 } NF { last = NR } END { for (i = 1; i <= last; i++) print line[i] }'; }
cursor() { terminal display-message -p '#{cursor_x}'; }
# shows EXPECTED COLUMN: the screen is EXPECTED, with the cursor in COLUMN.
shows() { [ "$(cursor)" = "$2" ] && screen | cmp -s - "$1"; }
ended() { [ -s "$work/status" ]; }
# The screen changes as the program goes on: it is looked at ten times a
# second, for a minute at most.
within_a_minute() {
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -le 600 ] || return 1
    sleep 0.1
  done
}
# waits_for EXPECTED COLUMN: the screen comes to show EXPECTED.
waits_for() {
  within_a_minute shows "$1" "$2" ||
    fail "$(basename "$document"): the terminal shows, with the cursor in column $(cursor):
$(screen | diff -u "$1" -)"
}

for block in "$work/blocks"/*.screen; do
  # The lines with a typed value: after a prompt's ":  ", "= " or ") ".
  awk '/(:  |= |\) )[^ ]+$/ { print NR, $NF }' "$block" >"$work/typed"
  last=$(wc -l <"$block")
  [ "$(tail -n 1 "$work/typed" | cut -d' ' -f1)" = "$last" ] ||
    fail "$(basename "$document"): a screen of the session does not end with a typed answer"
  while read -r number typed; do
    line=$(sed -n "${number}p" "$block")
    prompt=${line%"$typed"}
    { head -n $((number - 1)) "$block"; printf '%s\n' "$prompt" | sed 's/ *$//'; } >"$work/expected"
    waits_for "$work/expected" "$(printf '%s' "$prompt" | wc -m)"
    terminal send-keys -l "$typed"
    [ "$number" -lt "$last" ] || waits_for "$block" "$(printf '%s' "$line" | wc -m)"
    terminal send-keys Enter
  done <"$work/typed"
done

within_a_minute ended || fail "the program has not ended after the last answer: $(screen)"
[ "$(cat "$work/status")" = 0 ] || fail "the program ended with status $(cat "$work/status") after the last answer"
[ -z "$(screen)" ] || fail "the screen was not cleared at the end: $(screen)"

#!/usr/bin/env bash
# `vocarn FILE` on a private desktop opens the file as a drop does (it lands
# in the address history, files.ini, written at exit); --help and
# --version print and end without any display.
set -u
prog=${1:?program}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../system/checks.sh
source "$here/../system/checks.sh" vocarn-openwith

check "--help prints the usage without a display" \
  sh -c "env -u DISPLAY -u WAYLAND_DISPLAY '$prog' --help | grep -q '^Usage: vocarn \[FILE...\]'"
check "--version prints the version" sh -c "env -u DISPLAY '$prog' --version | grep -Eq '^vocarn [0-9]+\.[0-9]+'"

start_desktop "$work" || exit 1
"$prog" --bogus >/dev/null 2>"$work/err"; rc=$?
check "an unknown option is a usage error" test "$rc" -eq 2
mkdir -p "$work/docs"
printf 'Opened from the command line.\n' >"$work/docs/Open With.txt"
(cd "$work/docs" && exec "$prog" "Open With.txt") >"$work/app.log" 2>&1 &
app=$!

win=""
for i in $(seq 1 100); do
  win=$(xdotool search --onlyvisible --name '^Vocarn$' 2>/dev/null | head -n1); [ -n "$win" ] && break; sleep 0.1
done
check "main window appears" test -n "$win"
[ -n "$win" ] || exit 1
sleep 2
wmctrl -i -c "$win"
for i in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
wait "$app"; app=""
history=$(iconv -f UTF-16 -t UTF-8 "$XDG_CONFIG_HOME/vocarn/files.ini" 2>/dev/null)
check "the file was opened (it is in the history)" grep -q "$work/docs/Open With.txt" <<<"$history"

finish

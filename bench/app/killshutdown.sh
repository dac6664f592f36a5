#!/usr/bin/env bash
# Kill -9 at random moments while vocarn shuts down, on a private desktop.
# A clean start (with a file named on the command line, so that the history
# has an entry) and exit first writes set.ini and files.ini, and tells how
# long shutting down takes; every later round starts the program the same
# way, closes its window and kills it at a random moment within that time
# (and a little after).
# Since a closing copy writes the same settings again, each file must then
# be exactly the clean copy (the old file or the whole new one, never a
# torn or empty one), and a start after the kills leaves no temporary file
# older than a few seconds behind.
#   bench/app/killshutdown.sh [build-dir] [rounds]
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
rounds=${2:-30}
cmake --build "$build" --target vocarn -j2 >/dev/null || exit 1
# shellcheck source=../../tests/system/checks.sh
source "$top/tests/system/checks.sh" vocarn-killbench
start_desktop "$work/desk" || exit 1
export XDG_CONFIG_HOME=$work/config
data=$XDG_CONFIG_HOME/vocarn
printf 'A short text for the history.\n' >"$work/note.txt"

main_window() {
  xdotool search --onlyvisible --name '^Vocarn$' 2>/dev/null | while read -r w; do
    [ "$(xwininfo -id "$w" | awk '/Width:/{print $2}')" -gt 200 ] && echo "$w"; done | head -n1
}
# Starts the program and waits for its window; app and win are set.
start_app() {
  "$build/bin/vocarn" "$work/note.txt" >>"$work/app.log" 2>&1 &
  app=$!
  win=""
  for _ in $(seq 1 100); do win=$(main_window); [ -n "$win" ] && return 0; sleep 0.1; done
  return 1
}
ended() { ! kill -0 "$app" 2>/dev/null; }
wait_end() {   # wait_end <seconds>
  for _ in $(seq 1 $(($1 * 10))); do ended && return 0; sleep 0.1; done
  return 1
}

start_app || { echo "no window" >&2; exit 1; }
sleep 0.5
t0=$(date +%s%N)
wmctrl -i -c "$win"
check "a clean exit ends the program" wait_end 10
shutdown_ms=$((($(date +%s%N) - t0) / 1000000))
echo "a clean shutdown took about $shutdown_ms ms (polled every 100 ms)"
wait "$app" 2>/dev/null
app=""
check "a clean exit writes set.ini" test -s "$data/set.ini"
check "a clean exit writes files.ini" test -e "$data/files.ini"
cp "$data/set.ini" "$work/set.ini.clean"
cp "$data/files.ini" "$work/files.ini.clean"

torn=0
killed=0
for round in $(seq 1 "$rounds"); do
  start_app || { echo "round $round: no window" >&2; torn=$((torn + 1)); continue; }
  sleep 0.5
  delay=$(awk -v r="$RANDOM" -v span="$shutdown_ms" 'BEGIN{printf "%.3f", r % (span + 20) / 1000}')
  wmctrl -i -c "$win"
  sleep "$delay"
  # A program that has ended already is a zombie until waited for.
  if [ "$(awk '{print $3}' "/proc/$app/stat" 2>/dev/null)" != Z ]; then killed=$((killed + 1)); fi
  kill -9 "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  app=""
  for f in set.ini files.ini; do
    if ! cmp -s "$data/$f" "$work/$f.clean"; then
      echo "round $round (kill after ${delay}s): $f differs from the clean copy" >&2
      torn=$((torn + 1))
    fi
  done
done
echo "$rounds rounds, $killed killed while still running"
check "set.ini and files.ini whole after every kill" test "$torn" -eq 0

# Temporaries a kill left behind go at the next start once they are older
# than the write-in-progress margin.
sleep 6
start_app || { echo "no window" >&2; exit 1; }
sleep 1
left=$(find "$data" -name '*.ini.??????' -mmin -60 | wc -l)
check "no temporary file left after the next start ($left)" test "$left" -eq 0
wmctrl -i -c "$win"
wait_end 10
wait "$app" 2>/dev/null
app=""
finish

#!/usr/bin/env bash
# A random-action soak of the whole program on a private desktop (with a
# private sound server when the test support has one): a long run of typed
# text, editing keys, Undo/Redo, Cut/Copy/Paste (the clipboard is spoken),
# Select All, Find and Replace opened and closed, the date and time, and
# clicks on Speak, Pause and Stop, in a random order from a seed. Every 100
# actions the window must still answer; at the end a clean exit must end
# the program and write set.ini whole.
#   bench/app/soak.sh [build-dir] [actions] [seed]
# SOAK_LOG=<path> links <path> to the program's output while it runs.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
actions=${2:-2000}
seed=${3:-$RANDOM}
cmake --build "$build" --target vocarn -j2 >/dev/null || exit 1
# shellcheck source=../../tests/system/checks.sh
source "$top/tests/system/checks.sh" vocarn-soak
start_desktop "$work/desk" || exit 1
export XDG_CONFIG_HOME=$work/config
printf 'A text to start with.\nIt has a second line, and a third one.\n' >"$work/start.txt"

"$build/bin/vocarn" "$work/start.txt" >"$work/app.log" 2>&1 &
[ -n "${SOAK_LOG:-}" ] && ln -sf "$work/app.log" "$SOAK_LOG"
app=$!
win=""
for _ in $(seq 1 100); do
  win=$(xdotool search --onlyvisible --name '^Vocarn$' 2>/dev/null | while read -r w; do
    [ "$(xwininfo -id "$w" | awk '/Width:/{print $2}')" -gt 200 ] && echo "$w"; done | head -n1)
  [ -n "$win" ] && break; sleep 0.1
done
check "main window appears" test -n "$win"
[ -n "$win" ] || finish

alive() { kill -0 "$app" 2>/dev/null && xwininfo -id "$win" >/dev/null 2>&1; }
memory() { awk '/^VmRSS:/{print int($2 / 1024)}' "/proc/$app/status" 2>/dev/null; }
words=(read aloud voice the editor "café" "naïve" speech text line "😀" "日本語" rate volume)
RANDOM=$seed
echo "seed $seed, $actions actions"
xdotool mousemove --window "$win" 400 400 click 1
t0=$(date +%s)
for i in $(seq 1 "$actions"); do
  case $((RANDOM % 16)) in
    0|1|2|3) xdotool type --delay 1 "${words[RANDOM % ${#words[@]}]} " ;;
    4) xdotool key Return ;;
    5) xdotool key BackSpace BackSpace ;;
    6) xdotool key ctrl+z ;;
    7) xdotool key ctrl+y ;;
    8) xdotool key ctrl+a ctrl+c Right ;;
    9) xdotool key shift+Left shift+Left ctrl+x ;;
    10) xdotool key ctrl+v ;;
    11) xdotool key Home shift+End ;;
    12) xdotool key ctrl+f; sleep 0.05; xdotool key Escape ;;
    13) xdotool key ctrl+h; sleep 0.05; xdotool key Escape ;;
    14) xdotool key F5 ;;
    15) xdotool mousemove --window "$win" $((269 + 76 * (RANDOM % 3))) 60 click 1
        xdotool mousemove --window "$win" 400 400 click 1 ;;
  esac
  if [ $((i % 100)) -eq 0 ]; then
    if ! alive; then
      echo "the program ended or lost its window after $i actions" >&2
      break
    fi
    echo "$i actions, $(($(date +%s) - t0)) s, $(memory) MB resident"
  fi
done
check "the program runs on after $actions actions ($(($(date +%s) - t0)) s)" alive
# xdotool sends faster than the program can take some of it (a paste of tens
# of millions of characters is laid out before the next key is read), so
# input may still be queued. Wait (at most 300 s) until the window's thread
# has taken it all and goes idle, and say how long that took.
gui_ticks() { awk '{print $14 + $15}' "/proc/$app/task/$app/stat" 2>/dev/null || echo 0; }
t2=$(date +%s); quiet=0; busy_ticks=0
while [ $(($(date +%s) - t2)) -lt 300 ] && alive; do
  a=$(gui_ticks); sleep 0.5; b=$(gui_ticks)
  busy_ticks=$((busy_ticks + b - a))
  # Under 5 ticks (50 ms) of work in half a second, twice: idle.
  if [ $((b - a)) -lt 5 ]; then quiet=$((quiet + 1)); [ "$quiet" -ge 2 ] && break; else quiet=0; fi
done
echo "the window took its queued input in $(($(date +%s) - t2)) s after the last action ($((busy_ticks / 100)) s of work)"
check "the window takes its queued input within 300 s" test "$quiet" -ge 2
# A message box the last actions opened (a refused paste) is left open: a
# user closes it before closing the window, and so does this.
for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
  [ "$w" = "$win" ] && continue
  if [ "$(xdotool getwindowname "$w")" = Vocarn ] \
     && xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG; then
    echo "closing a message box left open: $(xwininfo -id "$w" | awk '/Width:/{print $2}') px wide"
    xdotool windowactivate --sync "$w" key Escape 2>/dev/null
    for _ in $(seq 1 50); do xwininfo -id "$w" 2>/dev/null | grep -q IsViewable || break; sleep 0.1; done
  fi
done
echo "closing: $(memory) MB resident"
wmctrl -i -c "$win"
t1=$(date +%s%N)
for _ in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null || echo "the program ended $((($(date +%s%N) - t1) / 1000000)) ms after the close"
check "a clean exit ends it" sh -c "! kill -0 $app 2>/dev/null"
if kill -0 "$app" 2>/dev/null; then
  # What holds it: the windows it shows, and a picture of the screen.
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    echo "window still shown: $(xdotool getwindowname "$w")" >&2
  done
  shot=${TMPDIR:-/tmp}/vocarn-soak-$seed.png
  import -window root "$shot" 2>/dev/null && echo "screen: $shot" >&2
  kill -9 "$app"
fi
wait "$app"; status=$?
app=""
check "exit status 0 ($status)" test "$status" -eq 0
check "set.ini written whole" grep -q '^\[' "$XDG_CONFIG_HOME/vocarn/set.ini"
grep -iE "crash|segmentation|abort|assert" "$work/app.log" && check "no crash in the log" false
finish

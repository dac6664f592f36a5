#!/usr/bin/env bash
# The whole program on a private desktop (Xvfb, openbox, trayer):
# it starts maximized, minimising hides it to the tray, a left click on the
# tray icon brings it back maximized, files dragged onto the editor or the
# address bar are opened (dragged text is inserted), a tray that goes away
# gives the window back, and closing the window ends the process.
#   system_lifecycle.sh <vocarn> [<vocarn_dragsource>]
set -u
prog=${1:?program}
dragsource=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../system/checks.sh
source "$here/../system/checks.sh" vocarn-systest

start_desktop "$work" || exit 1

"$prog" >"$work/app.log" 2>&1 &
app=$!

wait_until() {   # wait_until <seconds> <command...>
  local i
  for i in $(seq 1 $(($1 * 10))); do shift 0; "${@:2}" && return 0; sleep 0.1; done
  return 1
}
main_window() { xdotool search --onlyvisible --name '^Vocarn$' 2>/dev/null | while read -r w; do
    [ "$(xwininfo -id "$w" | awk '/Width:/{print $2}')" -gt 200 ] && echo "$w"; done | head -n1; }
mapped() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
unmapped() { ! mapped "$1"; }
maximized() { xprop -id "$1" _NET_WM_STATE | grep -q '_NET_WM_STATE_MAXIMIZED_VERT'; }
tray_icon_centre() {
  xwininfo -root -tree | awk '/"panel"/{p=1} p && /"Vocarn"/{print $NF; exit}' |
    sed -E 's/^\+([0-9-]+)\+([0-9-]+)$/\1 \2/' | awk '{print $1 + 11, $2 + 11}'
}

win=""
for i in $(seq 1 100); do win=$(main_window); [ -n "$win" ] && break; sleep 0.1; done
check "main window appears" test -n "$win"
[ -n "$win" ] || exit 1
check "starts maximized" wait_until 5 maximized "$win"

# Reading aloud reaches the sound server: record the null sink's monitor.
rms_of() {   # rms_of <seconds>: RMS amplitude of the sink's output
  timeout "$1" parec -d vocarn_null.monitor --raw --format=s16le --rate=22050 --channels=1 >"$work/rec.raw" 2>/dev/null
  sox -t raw -r 22050 -e signed -b 16 -c 1 "$work/rec.raw" -n stat 2>&1 | awk '/RMS +amplitude/{print $3}'
}
louder() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }
if [ -n "${PULSE_SERVER:-}" ]; then
  xdotool mousemove --window "$win" 300 300 click 1
  xdotool type --delay 20 "Vocarn reads this sentence aloud, slowly and clearly, for the test."
  sleep 2
  xdotool mousemove --window "$win" 269 60 click 1   # Speak
  sleep 0.3
  loud=$(rms_of 1.5)
  check "Speak is heard (rms ${loud:-none})" louder "${loud:-0}" 0.005
  xdotool mousemove --window "$win" 421 60 click 1   # Stop
  sleep 0.3
  quiet=$(rms_of 1)
  check "Stop silences it (rms ${quiet:-none})" louder 0.001 "${quiet:-1}"

  # Key echo (every key, the first-run mode) through Key.so.
  ( sleep 0.3; xdotool type --delay 150 "abcdefgh" ) &
  typist=$!
  keys=$(rms_of 1.5)
  wait "$typist"
  check "typed keys are spoken (rms ${keys:-none})" louder "${keys:-0}" 0.005

  # Clipboard text is spoken (on by default).
  sleep 1
  ( sleep 0.3; printf 'The clipboard speaks.' | timeout 5 xclip -selection clipboard -loops 1 ) &
  copier=$!
  clip=$(rms_of 1.5)
  wait "$copier"
  check "copied text is spoken (rms ${clip:-none})" louder "${clip:-0}" 0.005

  # A copied text cuts a reading short: after it is spoken, all is quiet.
  xdotool mousemove --window "$win" 300 300 click 1
  xdotool key ctrl+a
  xdotool type --delay 2 "This is a long text that goes on and on. It has many sentences. Each one takes a while to say. The reading should last far longer than the test waits. One more sentence here. And another one there. Still reading, still reading, still reading aloud."
  sleep 2
  xdotool mousemove --window "$win" 269 60 click 1   # Speak
  sleep 1
  printf 'Hi.' | timeout 5 xclip -selection clipboard -loops 1 &
  copier=$!
  sleep 3
  wait "$copier"
  after=$(rms_of 1.5)
  check "a copied text cuts the reading short (rms ${after:-none})" louder 0.001 "${after:-1}"
fi

xdotool windowminimize "$win"
check "minimise hides the window" wait_until 5 unmapped "$win"
check "the process keeps running in the tray" kill -0 "$app"

pos=$(tray_icon_centre)
check "tray icon is docked" test -n "$pos"
if [ -n "$pos" ]; then
  # shellcheck disable=SC2086
  xdotool mousemove $pos click 1
  check "left click on the tray icon restores the window" wait_until 5 mapped "$win"
  check "restored window is still maximized" wait_until 5 maximized "$win"
fi

# Drags from another program, with the mouse: a file onto the editor, a file
# onto the address bar, text onto the editor.
drag_onto() {   # drag_onto <x> <y> file|text <items...>: to (x, y) of the main window
  local x=$1 y=$2 src="" i; shift 2
  "$dragsource" "$@" >"$work/drag.log" 2>&1 &
  local source_pid=$!
  for i in $(seq 1 50); do
    src=$(xdotool search --onlyvisible --name '^vocarn-dragsource$' 2>/dev/null | head -n1)
    [ -n "$src" ] && break; sleep 0.1
  done
  [ -n "$src" ] || { kill "$source_pid"; return 1; }
  xdotool windowmove --sync "$src" 1120 700   # over the property bar, clear of the targets
  sleep 0.5
  xdotool mousemove --window "$src" 60 60 mousedown 1
  sleep 0.3
  for i in 1 2 3 4 5 6; do
    xdotool mousemove --window "$win" $((x + (6 - i) * 60)) $((y + (6 - i) * 30)); sleep 0.1
  done
  xdotool mousemove --window "$win" "$x" "$y"
  # The button goes up only once the target has answered the drag: a drag
  # released before the target's first answer is cancelled by the source.
  wait_until 10 grep -q '^over a target' "$work/drag.log" \
    || echo "note - no target answered the drag within 10 s"
  sleep 0.3
  xdotool mouseup 1
  wait_until 5 grep -Eq '^(accepted|ignored)' "$work/drag.log"
  grep -q '^accepted' "$work/drag.log" || echo "note - the drag source says: $(tr '\n' ' ' <"$work/drag.log")"
  kill "$source_pid" 2>/dev/null; wait "$source_pid" 2>/dev/null
  return 0
}
editor_text() {   # the editor's whole text, through the clipboard
  xdotool mousemove --window "$win" 300 500 click 1
  xdotool key ctrl+a ctrl+c
  sleep 0.5
  timeout 5 xclip -selection clipboard -o 2>/dev/null
}
# Now and then an XDND drag driven by xdotool brought no drop at all (about
# one run of seven under load). A Qt drag source cancels the drag when the
# button goes up before the target's first XdndStatus has come back, so the
# button now goes up only once the source reports that the target takes the
# drag (drag_onto). Should a drag still bring no drop, the note says what the
# source saw, and the drag is made again, at most five times in all. A target
# that refuses or mishandles the drop fails every time.
text=""
drop_until() {   # drop_until <test> <drag_onto args...>: drag until <test> "$text" holds
  local want=$1 i; shift
  for i in 1 2 3 4 5; do
    [ "$i" -gt 1 ] && echo "note - the drag is made again (try $i)"
    drag_onto "$@" || return 1
    text=$(editor_text)
    "$want" "$text" && return 0
    xdotool key Escape; sleep 1
  done
  return 1
}
is_one() { test "$1" = "Dropped file one."; }
is_two() { test "$1" = "Dropped file two."; }
has_both() { case "$1" in *"Dropped file two."*"plain words"*|*"plain words"*"Dropped file two."*) return 0;; esac; return 1; }
if [ -n "$dragsource" ]; then
  xdotool windowactivate --sync "$win" 2>/dev/null
  printf 'Dropped file one.\n' >"$work/one.txt"
  printf 'Dropped file two.\n' >"$work/two.txt"
  check "a drag from another program starts" drag_onto 400 400 file "$work/one.txt"
  text=$(editor_text)
  is_one "$text" || drop_until is_one 400 400 file "$work/one.txt"
  check "a file dropped on the editor is opened (editor: ${text:0:60})" is_one "$text"
  drop_until is_two 300 127 file "$work/two.txt"
  check "a file dropped on the address bar is opened (editor: ${text:0:60})" is_two "$text"
  drop_until has_both 400 400 text "plain words"
  check "text dropped on the editor is inserted (editor: ${text:0:60})" has_both "$text"
fi

# A tray that goes away while the window is hidden in it gives the window
# back; without a tray, minimise is an ordinary minimise.
iconic() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
xdotool windowminimize "$win"
check "minimise hides the window again" wait_until 5 unmapped "$win"
kill "$(cat "$work/trayer.pid")"
check "the tray going away gives the window back" wait_until 5 mapped "$win"
sleep 0.5
xdotool windowminimize "$win"
check "without a tray, minimise leaves an ordinary minimised window" wait_until 5 iconic "$win"
wmctrl -i -a "$win"
check "which comes back like any other" wait_until 5 mapped "$win"

wmctrl -i -c "$win"
ended=no
for i in $(seq 1 100); do kill -0 "$app" 2>/dev/null || { ended=yes; break; }; sleep 0.1; done
check "closing the window ends the program" test "$ended" = yes
if [ "$ended" = yes ]; then wait "$app"; rc=$?; check "exit status 0" test "$rc" -eq 0; fi
app=""
check "settings written at exit" grep -q '^SpeakKey=All' "$XDG_CONFIG_HOME/vocarn/set.ini"

finish

#!/usr/bin/env bash
# The whole program follows its reading on a private desktop: while Speak
# is heard at the sound server, the word highlight (#FFF59D) moves across
# the editor; Pause keeps it, Stop takes it away; Speak From Cursor (Ctrl+R)
# starts at the sentence that holds the cursor; View > Highlight Words
# While Reading turns it off and is stored as HighlightWords=No.
#   system_follow.sh <vocarn>
set -u
prog=${1:?program}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../system/checks.sh
source "$here/../system/checks.sh" vocarn-follow

start_desktop "$work" || exit 1
if [ -z "${PULSE_SERVER:-}" ]; then echo "no sound server for the test" >&2; exit 1; fi
# An idle null sink delays a new stream: keep one open.
pacat --raw --format=s16le --rate=22050 --channels=1 /dev/zero >/dev/null 2>&1 &
keepalive=$!
trap 'kill $keepalive 2>/dev/null; cleanup' EXIT

"$prog" >"$work/app.log" 2>&1 &
app=$!

main_window() { xdotool search --onlyvisible --name '^Vocarn$' 2>/dev/null | while read -r w; do
    [ "$(xwininfo -id "$w" | awk '/Width:/{print $2}')" -gt 200 ] && echo "$w"; done | head -n1; }
win=""
for i in $(seq 1 100); do win=$(main_window); [ -n "$win" ] && break; sleep 0.1; done
check "main window appears" test -n "$win"
[ -n "$win" ] || exit 1
sleep 1

# Where the highlight colour is on the screen: "x y" of its box, or nothing.
highlight_at() {
  import -window root "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -fill black +opaque '#FFF59D' -format '%@' info: 2>/dev/null |
    awk -F'[x+]' '$1 > 0 && $2 > 0 {print $3, $4}'
}
rms_of() {   # rms_of <seconds>: RMS amplitude of the sink's output
  timeout "$1" parec -d vocarn_null.monitor --raw --format=s16le --rate=22050 --channels=1 >"$work/rec.raw" 2>/dev/null
  sox -t raw -r 22050 -e signed -b 16 -c 1 "$work/rec.raw" -n stat 2>&1 | awk '/RMS +amplitude/{print $3}'
}
louder() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }
# Later on the page: lower, or on the same line further right.
after() { awk -v a="$1" -v b="$2" 'BEGIN{split(a, p, " "); split(b, q, " ");
  exit !((q[2] > p[2] + 3) || (q[2] >= p[2] - 3 && q[2] <= p[2] + 3 && q[1] > p[1]))}'; }

xdotool mousemove --window "$win" 300 300 click 1
xdotool type --delay 5 "Alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima."
xdotool key Return
xdotool type --delay 5 "Mike november oscar papa quebec romeo sierra tango uniform victor whiskey."
xdotool key Return
# Enough text that the reading outlasts the looks on a busy machine.
for n in one two three four; do
  xdotool type --delay 2 "Filler line $n keeps the voice busy while the test looks at the editor."
  xdotool key Return
done
xdotool type --delay 5 "Last line: the reading from the cursor starts with these words here."
sleep 3   # key echo says the last keys
xdotool key ctrl+Home
sleep 0.5

# Speak, and look at the editor while the sound is recorded.
xdotool mousemove --window "$win" 269 60 click 1   # Speak
rms_of 4 >"$work/rms.txt" &
recorder=$!
sleep 0.4
positions=()
for i in 1 2 3 4 5 6 7; do
  p=$(highlight_at)
  [ -n "$p" ] && positions+=("$p")
  sleep 0.35
done
wait "$recorder"
loud=$(cat "$work/rms.txt")
check "Speak is heard (rms ${loud:-none})" louder "${loud:-0}" 0.005
distinct=$(printf '%s\n' "${positions[@]}" | uniq | wc -l)
check "the highlight is seen while it is heard (${#positions[@]} of 7 looks)" test "${#positions[@]}" -ge 5
check "it moves across the editor ($distinct places: ${positions[*]})" test "$distinct" -ge 4
forward=yes
prev=""
while read -r p; do
  [ -n "$prev" ] && ! after "$prev" "$p" && forward=no
  prev=$p
done < <(printf '%s\n' "${positions[@]}" | uniq)
check "it moves forward through the text" test "$forward" = yes

xdotool mousemove --window "$win" 345 60 click 1   # Pause
sleep 0.6
paused1=$(highlight_at)
sleep 0.8
paused2=$(highlight_at)
check "Pause keeps the highlight where it is ($paused1 / $paused2)" test -n "$paused1" -a "$paused1" = "$paused2"
xdotool mousemove --window "$win" 345 60 click 1   # Pause again: resume
sleep 0.8
check "reading on moves it again" test "$(highlight_at)" != "$paused2"
xdotool mousemove --window "$win" 421 60 click 1   # Stop
sleep 0.5
check "Stop takes the highlight away" test -z "$(highlight_at)"

# Speak From Cursor from the last line; the first word is there.
xdotool mousemove --window "$win" 300 300 click 1
xdotool key ctrl+End Left Left Left
sleep 2
first_line=${positions[0]}
xdotool key ctrl+r
from=""
for i in $(seq 1 30); do from=$(highlight_at); [ -n "$from" ] && break; sleep 0.1; done
check "Speak From Cursor starts in the cursor's sentence ($from, reading began at $first_line)" \
  test -n "$from" -a "$(echo "$from" | cut -d' ' -f2)" -gt "$(( $(echo "$first_line" | cut -d' ' -f2) + 20 ))"
xdotool mousemove --window "$win" 421 60 click 1   # Stop
sleep 0.5

# View > Highlight Words While Reading (the last item) off: heard, not shown.
xdotool key alt+v
sleep 0.4
xdotool key Up Return
sleep 0.4
xdotool key ctrl+Home
sleep 1.5
xdotool mousemove --window "$win" 269 60 click 1   # Speak
rms_of 1.5 >"$work/rms.txt" &
recorder=$!
sleep 0.5
shown=$(highlight_at)
wait "$recorder"
check "with the option off, speech is heard ($(cat "$work/rms.txt"))" louder "$(cat "$work/rms.txt")" 0.005
check "and no word is highlighted" test -z "$shown"

wmctrl -i -c "$win"
for i in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
app=""
check "the option is stored as HighlightWords=No" grep -q '^HighlightWords=No' "$XDG_CONFIG_HOME/vocarn/set.ini"

finish

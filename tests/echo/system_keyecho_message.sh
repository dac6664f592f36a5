#!/usr/bin/env bash
# The whole program on a private desktop: when the key hook's shared block
# cannot be made safely (no runtime folder, and the stand-in folder in the
# temporary folder is open to other users), the user is told so in a message
# box; with a private runtime folder nothing is shown.
set -u
prog=${1:?program}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../system/checks.sh
source "$here/../system/checks.sh" vocarn-echotest

start_desktop "$work" || exit 1

wait_until() {   # wait_until <seconds> <command...>
  local i
  for i in $(seq 1 $(($1 * 10))); do "${@:2}" && return 0; sleep 0.1; done
  return 1
}
# Top-level windows named "Vocarn": the main window, and a message box,
# which is transient for it.
windows() { xdotool search --onlyvisible --name '^Vocarn$' 2>/dev/null; }
message_box() { windows | while read -r w; do
    xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id' && echo "$w"; done | head -n1; }
main_window() { windows | while read -r w; do
    xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id' || echo "$w"; done | head -n1; }
has_main_window() { test -n "$(main_window)"; }
has_message_box() { test -n "$(message_box)"; }
no_message_box() { test -z "$(message_box)"; }
ended() { ! kill -0 "$app" 2>/dev/null; }

# 1. A private runtime folder: the program starts and says nothing.
"$prog" >"$work/app1.log" 2>&1 &
app=$!
check "starts with a private runtime folder" wait_until 10 has_main_window
sleep 2
check "no message" no_message_box
check "the block is in the runtime folder" test -f "$XDG_RUNTIME_DIR/vocarn-TestHook.$DISPLAY"
wmctrl -i -c "$(main_window)"
check "ends" wait_until 10 ended
app=""

# 2. No runtime folder; the stand-in in the temporary folder is open to all.
mkdir -p "$work/tmp/vocarn-$(id -u)"
chmod 777 "$work/tmp/vocarn-$(id -u)"
env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" "$prog" >"$work/app2.log" 2>&1 &
app=$!
check "a message box comes up" wait_until 10 has_message_box
box=$(message_box)
if [ -n "$box" ]; then
  # Its text cannot be read from outside; what it says is KeyHookLink's
  # failure(), tested in echo_hooklink.
  check "it belongs to the main window" test "$(xprop -id "$box" WM_TRANSIENT_FOR | awk '{print $NF}')" = \
    "$(printf '0x%x' "$(main_window)")"
  xdotool windowactivate --sync "$box" 2>/dev/null
  xdotool key Return
  check "Enter closes it" wait_until 5 no_message_box
fi
check "the program runs on" has_main_window
check "nothing was made in the open folder" test -z "$(ls -A "$work/tmp/vocarn-$(id -u)")"
wmctrl -i -c "$(main_window)"
check "ends" wait_until 10 ended
app=""

finish

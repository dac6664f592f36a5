#!/usr/bin/env bash
# Private desktops started at the same moment each get an X server of their
# own: a test must never type into, or close, another test's windows.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/checks.sh" vocarn-sessions
count=3
for i in $(seq 1 "$count"); do
  "$here/session.sh" start "$work/d$i" >"$work/start$i.log" 2>&1 &
done
wait
displays=()
for i in $(seq 1 "$count"); do
  d=$(sed -n 's/^export DISPLAY=//p' "$work/d$i/env" 2>/dev/null)
  check "session $i started (${d:-none})" test -n "$d"
  # The server on that display is the one this session started.
  n=${d#:}
  check "session $i owns $d" test "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$(cat "$work/d$i/xvfb.pid" 2>/dev/null)"
  displays+=("$d")
done
check "every session has a display of its own" \
  test "$(printf '%s\n' "${displays[@]}" | sort -u | wc -l)" -eq "$count"
for i in $(seq 1 "$count"); do "$here/session.sh" stop "$work/d$i"; done
finish

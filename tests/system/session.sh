#!/usr/bin/env bash
# A private desktop for whole-program tests: Xvfb on a free display, openbox
# as window manager, trayer as system tray, and (when the PulseAudio script
# is present) a private sound server with a null sink.
#
#   session.sh start <dir>   starts everything; writes <dir>/env (source it)
#   session.sh stop <dir>    stops what start started, nothing else
set -u
cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop <dir>" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

wait_for() {   # wait_for <seconds> <command...>
  local limit=$1; shift
  local i
  for i in $(seq 1 $((limit * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# Starts Xvfb on the first display from 90 on that it can take for itself.
# Two sessions started at once may both see a number free; the X server's
# lock file decides, and the one that loses moves on to the next number
# (a loser must not talk to the winner's server: its programs and windows
# would mix with another test's).
start_xvfb() {
  local n pid i
  for n in $(seq 90 190); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    pid=$!
    for i in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break   # lost the display: try the next
      if [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$n-lock")" = "$pid" ] \
         && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        echo "$pid" >"$dir/xvfb.pid"
        echo "$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  return 1
}

start() {
  mkdir -p "$dir"
  local n; n=$(start_xvfb) || { echo "Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$n"
  local try
  for try in 1 2 3; do
    openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    echo $! >"$dir/openbox.pid"
    wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' && break
    kill "$(cat "$dir/openbox.pid")" 2>/dev/null
    echo "openbox did not come up (try $try):" >&2
    cat "$dir/openbox.log" >&2
    sleep 1
  done
  trayer --edge bottom --align right --widthtype pixel --width 200 --heighttype pixel --height 24 \
         --SetDockType true --expand false >"$dir/trayer.log" 2>&1 &
  echo $! >"$dir/trayer.pid"
  wait_for 10 sh -c 'xwininfo -root -tree | grep -q "\"panel\""' || echo "trayer did not come up" >&2
  {
    echo "export DISPLAY=:$n"
    echo "export XDG_CONFIG_HOME=$dir/config"
    echo "export XDG_RUNTIME_DIR=$dir/runtime"
    echo "export QT_QPA_PLATFORM=xcb"
  } >"$dir/env"
  mkdir -p "$dir/config" "$dir/runtime"
  chmod 700 "$dir/runtime"
  if [ -x "$here/../support/pulse-server.sh" ]; then
    local server
    if server=$("$here/../support/pulse-server.sh" start "$dir/pulse" 2>"$dir/pulse.log"); then
      server=$(printf '%s\n' "$server" | tail -n1)
      case "$server" in
        export\ *) echo "$server" >>"$dir/env" ;;
        ?*) echo "export PULSE_SERVER=$server" >>"$dir/env" ;;
      esac
    fi
  fi
}

stop() {
  if [ -x "$here/../support/pulse-server.sh" ] && [ -d "$dir/pulse" ]; then
    "$here/../support/pulse-server.sh" stop "$dir/pulse" >/dev/null 2>&1 || true
  fi
  local p
  for p in trayer openbox xvfb; do
    if [ -f "$dir/$p.pid" ]; then
      kill "$(cat "$dir/$p.pid")" 2>/dev/null || true
      rm -f "$dir/$p.pid"
    fi
  done
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop <dir>" >&2; exit 2 ;;
esac

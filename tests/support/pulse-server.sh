#!/usr/bin/env bash
# A private PulseAudio server with a null sink, for tests and benchmarks.
#
#   pulse-server.sh start DIR [--warm]   start it; DIR is its own runtime folder
#   pulse-server.sh stop DIR             stop what `start DIR` started
#
# `start` prints the value for PULSE_SERVER (unix:DIR/native) and also writes
# it to DIR/pulse-server. The null sink is called "vocarn_null" (the default
# sink); record "vocarn_null.monitor" to hear what was played. --warm keeps
# one silent stream playing so that the sink never idles (an idle null sink
# delays a new stream's start). Works as root: the server gets its own
# runtime, state and home folders inside DIR and touches nothing else. `stop`
# ends only the processes whose ids `start` wrote to DIR.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR [--warm]" >&2
  exit 2
fi

# Whether the process still runs (a zombie left for its parent counts as
# ended).
running() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  case "$state" in Z*) return 1 ;; esac
  return 0
}

stop_pid() {
  local file=$1 pid
  [ -f "$file" ] || return 0
  pid=$(cat "$file")
  rm -f "$file"
  if [ -n "$pid" ] && running "$pid"; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do
      running "$pid" || return 0
      sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
}

case "$cmd" in
start)
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ -f "$dir/server.pid" ] && kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
    echo "unix:$dir/native"
    exit 0
  fi
  mkdir -p "$dir/runtime" "$dir/state" "$dir/home"
  chmod 700 "$dir" "$dir/runtime" "$dir/state" "$dir/home"
  rm -f "$dir/native"
  cat >"$dir/server.pa" <<PA
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native
load-module module-null-sink sink_name=vocarn_null
set-default-sink vocarn_null
PA
  env -u PULSE_SERVER -u DISPLAY \
    HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/home" \
    PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state" \
    pulseaudio -n -F "$dir/server.pa" --daemonize=no --use-pid-file=no \
      --exit-idle-time=-1 --disallow-exit --disallow-module-loading=no \
      --log-target=file:"$dir/server.log" </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/server.pid"
  for _ in $(seq 100); do
    if [ -S "$dir/native" ] && PULSE_SERVER="unix:$dir/native" pactl info >/dev/null 2>&1; then
      break
    fi
    if ! kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
      echo "pulseaudio did not start; see $dir/server.log" >&2
      exit 1
    fi
    sleep 0.05
  done
  if ! PULSE_SERVER="unix:$dir/native" pactl info >/dev/null 2>&1; then
    echo "pulseaudio did not answer; see $dir/server.log" >&2
    stop_pid "$dir/server.pid"
    exit 1
  fi
  if [ "${3:-}" = "--warm" ]; then
    PULSE_SERVER="unix:$dir/native" pacat --playback --raw --format=s16le --rate=22050 \
      --channels=1 --device=vocarn_null </dev/zero >/dev/null 2>&1 &
    echo $! >"$dir/warm.pid"
  fi
  echo "unix:$dir/native" >"$dir/pulse-server"
  echo "unix:$dir/native"
  ;;
stop)
  [ -d "$dir" ] || exit 0
  stop_pid "$dir/warm.pid"
  stop_pid "$dir/server.pid"
  rm -f "$dir/native" "$dir/pulse-server"
  ;;
*)
  echo "usage: $0 start|stop DIR [--warm]" >&2
  exit 2
  ;;
esac

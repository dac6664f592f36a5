#!/usr/bin/env bash
# Key press -> first sound of its echo, with the program running on a
# private desktop and sound server (a silent stream keeps the sink awake).
# Usage: bench/app/keysound.sh [build-dir] [presses]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
presses=${2:-20}
cmake --build "$build" --target vocarn bench_keysound -j2 >/dev/null
work=$(mktemp -d /tmp/vocarn-bench.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  "$top/tests/system/session.sh" stop "$work"
  rm -rf "$work"
}
trap cleanup EXIT
"$top/tests/system/session.sh" start "$work"
# shellcheck disable=SC1091
source "$work/env"
pacat --playback --raw /dev/zero >/dev/null 2>&1 & pids+=($!)
export VOCARN_HOP_TRACE=$work/hops
: >"$VOCARN_HOP_TRACE"
"$build/bin/vocarn" >/dev/null 2>&1 & pids+=($!)
sleep 3
"$build/bench/bench_keysound" "$presses"

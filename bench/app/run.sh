#!/usr/bin/env bash
# Start-up time and memory of vocarn against a bare Qt window, on a private
# desktop. Usage: bench/app/run.sh [build-dir] [runs] [other-program...]
# Other programs (e.g. the vocarn of an earlier build) run in turns with the
# bare window and this build's vocarn, so that a busy machine weighs on all
# alike.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
runs=${2:-10}
cmake --build "$build" --target vocarn bench_bare_window bench_startup -j2 >/dev/null
work=$(mktemp -d /tmp/vocarn-bench.XXXXXX)
trap '"$top/tests/system/session.sh" stop "$work"; rm -rf "$work"' EXIT
"$top/tests/system/session.sh" start "$work"
# shellcheck disable=SC1091
source "$work/env"
shift 2 2>/dev/null || shift $#
"$build/bench/bench_startup" "$runs" "$build/bench/bench_bare_window" "$build/bin/vocarn" "$@"

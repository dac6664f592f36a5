#!/usr/bin/env bash
# Runs the pronunciation benchmark; the Speak -> first sound part runs
# against a private PulseAudio server with a null sink kept busy.
#   bench/pronunciation/run-pronunciation-bench.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${1:-$top/build}
dir=$(mktemp -d /tmp/vocarn-pron-bench.XXXXXX)
trap '"$top/tests/support/pulse-server.sh" stop "$dir"; rm -rf "$dir"' EXIT
export PULSE_SERVER=$("$top/tests/support/pulse-server.sh" start "$dir" --warm)
"$build/bench/pronunciation_bench"

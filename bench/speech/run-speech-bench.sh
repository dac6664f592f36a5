#!/usr/bin/env bash
# Runs the speech benchmark against a private PulseAudio server with a null
# sink kept busy by a silent stream (an idle null sink delays new streams).
#   bench/speech/run-speech-bench.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${1:-$top/build}
dir=$(mktemp -d /tmp/vocarn-speech-bench.XXXXXX)
trap '"$top/tests/support/pulse-server.sh" stop "$dir"; rm -rf "$dir"' EXIT
export PULSE_SERVER=$("$top/tests/support/pulse-server.sh" start "$dir" --warm)
"$build/bench/speech_bench"
"$build/bench/follow_bench"

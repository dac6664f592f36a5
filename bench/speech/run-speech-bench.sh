#!/usr/bin/env bash
# Runs the speech benchmarks against a private PulseAudio server.
#   bench/speech/run-speech-bench.sh [BUILD_DIR]
. "$(dirname "$0")/../support/bench-setup.sh" speech-bench "$@"
"$build/bench/speech_bench"
"$build/bench/follow_bench"

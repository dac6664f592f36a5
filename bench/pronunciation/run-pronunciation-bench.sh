#!/usr/bin/env bash
# Runs the pronunciation benchmark; the Speak -> first sound part runs
# against a private PulseAudio server.
#   bench/pronunciation/run-pronunciation-bench.sh [BUILD_DIR]
. "$(dirname "$0")/../support/bench-setup.sh" pron-bench "$@"
"$build/bench/pronunciation_bench"

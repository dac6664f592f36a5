#!/usr/bin/env bash
# Natural voice benchmark with generated voices: "tone" (the tests' tiny
# model) and "heavy" (a model with the work of a Piper medium voice's
# decoder), against a private PulseAudio server.
#   bench/natural/run-natural-bench.sh [BUILD_DIR]
. "$(dirname "$0")/../support/bench-setup.sh" natural-bench "$@"
export XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache" XDG_CONFIG_HOME="$dir/config"
voices="$XDG_DATA_HOME/vocarn/voices"
/usr/bin/python3 "$top/tests/natural/make_test_voice.py" "$voices/tone"
/usr/bin/python3 "$top/tests/natural/make_test_voice.py" "$voices/heavy" --heavy --sample-rate 22050
export VOCARN_APPDIR="$build/bin"
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at start"
"$build/bench/natural_bench"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"

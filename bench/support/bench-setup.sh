# Sourced by a benchmark's run script, with a name for its folder and the
# script's own arguments:
#   . "$(dirname "$0")/../support/bench-setup.sh" NAME "$@"
# Sets top (the source tree), build (the script's first argument, else
# build/ in the tree) and dir (a private folder, removed at the end), and
# starts a private PulseAudio server in $dir/pulse with a null sink kept busy
# by a silent stream (an idle null sink delays new streams): PULSE_SERVER.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${2:-$top/build}
dir=$(mktemp -d "/tmp/vocarn-$1.XXXXXX")
trap '"$top/tests/support/pulse-server.sh" stop "$dir/pulse"; rm -rf "$dir"' EXIT
mkdir -p "$dir/pulse"
PULSE_SERVER=$("$top/tests/support/pulse-server.sh" start "$dir/pulse" --warm)
export PULSE_SERVER

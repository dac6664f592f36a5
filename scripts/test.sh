#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Ends with CTest's
# summary. Extra arguments go to ctest (e.g. -L unit).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" --test
"$top/scripts/build.sh"
cd "$top/build"
ctest --output-on-failure -j2 "$@"

#!/usr/bin/env bash
# The launcher, the AppStream metadata and every manual page pass their
# validators without an error or a warning; the metadata names vocarn-cli
# exactly when it is built.
#   metadata.sh <source dir> <generated metainfo file> <1 when vocarn-cli is built>
set -u
src=${1:?source dir}
metainfo=${2:?metainfo file}
cli=${3:?cli built flag}
# shellcheck source=../system/checks.sh
source "$(cd "$(dirname "$0")" && pwd)/../system/checks.sh"
quiet() {   # quiet <command...>: succeeds and prints nothing (shown on failure)
  local out rc
  out=$("$@" 2>&1); rc=$?
  [ -n "$out" ] && printf '%s\n' "$out"
  [ $rc -eq 0 ] && [ -z "$out" ]
}

check "vocarn.desktop: desktop-file-validate" quiet desktop-file-validate "$src/desktop/vocarn.desktop"

appstream_clean() {
  local out rc
  out=$(appstreamcli validate --no-net --no-color "$1" 2>&1); rc=$?
  printf '%s\n' "$out"
  [ $rc -eq 0 ] && ! printf '%s\n' "$out" | grep -qE '^[EW]:'
}
check "$(basename "$metainfo"): appstreamcli validate --no-net" appstream_clean "$metainfo"

if [ "$cli" = 1 ]; then
  check "metainfo provides vocarn-cli (it is built)" grep -q '<binary>vocarn-cli</binary>' "$metainfo"
else
  check "metainfo leaves vocarn-cli out (it is not built)" sh -c "! grep -q 'vocarn-cli' '$metainfo'"
fi
check "metainfo provides vocarn" grep -q '<binary>vocarn</binary>' "$metainfo"

man_clean() {   # renders without a warning on stderr
  local err rc
  err=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null); rc=$?
  [ -n "$err" ] && printf '%s\n' "$err"
  [ $rc -eq 0 ] && [ -z "$err" ]
}
pages=("$src"/docs/man/*.1)
check "docs/man has vocarn.1" test -f "$src/docs/man/vocarn.1"
for page in "${pages[@]}"; do
  [ -f "$page" ] && check "$(basename "$page"): man renders it without warnings" man_clean "$page"
done

finish

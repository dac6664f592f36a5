# Sourced by the whole-program test scripts: the check tally, and a private
# work folder whose desktop (session.sh) is stopped when the script ends.
#   source checks.sh [<work folder prefix>]   (no prefix: no work folder)
pass=0; fail=0
check() {   # check <description> <command...>
  local what=$1; shift
  if "$@"; then pass=$((pass + 1)); echo "ok   - $what"
  else fail=$((fail + 1)); echo "FAIL - $what"; fi
}
# Prints the tally and ends the script: status 0 when nothing failed.
finish() { echo "$pass passed, $fail failed"; [ "$fail" -eq 0 ]; exit $?; }

if [ -n "${1:-}" ]; then
  checks_session=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/session.sh
  work=$(mktemp -d "/tmp/$1.XXXXXX")
  desk=""
  cleanup() {
    [ -n "${app:-}" ] && kill "$app" 2>/dev/null
    [ -n "$desk" ] && "$checks_session" stop "$desk"
    rm -rf "$work"
  }
  trap cleanup EXIT
  # Starts the private desktop in <folder> and takes its environment.
  start_desktop() {   # start_desktop <folder>
    desk=$1
    "$checks_session" start "$desk" || return 1
    # shellcheck disable=SC1091
    source "$desk/env"
  }
fi

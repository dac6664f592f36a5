#!/usr/bin/env bash
# Installs the Debian packages that are missing.
#   scripts/setup.sh          packages to build and run the program
#   scripts/setup.sh --test   also the packages the tests need
#   scripts/setup.sh --fuzz   also the compilers of the fuzz targets
# Package lists: scripts/packages/*.txt (test*.txt only with --test,
# optional-fuzz.txt only with --fuzz).
# Then the runtime of the natural voices (scripts/natural-runtime.sh) into
# third_party/; without it the program has no natural voices.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

lists=()
for f in "$here"/packages/*.txt; do
  case "$(basename "$f")" in
    test*.txt) [ "${1:-}" = "--test" ] && lists+=("$f") ;;
    optional-fuzz.txt) [ "${1:-}" = "--fuzz" ] && lists+=("$f") ;;
    *) lists+=("$f") ;;
  esac
done

wanted=$(sed -e 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for p in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

natural_runtime() {
  "$here/natural-runtime.sh" || echo "Natural voices stay unavailable: their runtime is not installed." >&2
}

if [ ${#missing[@]} -eq 0 ]; then
  natural_runtime
  exit 0
fi

line="apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "These Debian packages are missing. Install them as root, then run this again:" >&2
  echo "  apt-get update && $line" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
natural_runtime

#!/usr/bin/env bash
# Headers in a library's internal/ folder are included only by that library
# (its folder) and its own tests (tests/<its top folder>/). Lists every
# include that breaks this and fails.
#   tests/common/internal_headers.sh SOURCE_DIR
set -euo pipefail
cd "$1"
bad=0
sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -co --exclude-standard -- '*.cpp' '*.h'
    else
        find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | sed 's#^\./##'
    fi
}
while IFS= read -r line; do
    file=${line%%:*}
    include=$(sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
    case $include in
    internal/*) owner=$(dirname "$file") ;;   # beside the including file
    */internal/*) owner=${include%%/internal/*} ;;
    *) continue ;;
    esac
    # An internal header of a folder's internal/ is the folder's own.
    owner=${owner%/internal}
    case $file in
    "$owner"/* | tests/"${owner%%/*}"/*) ;;
    *)
        echo "$file includes $include, internal to $owner/"
        bad=1
        ;;
    esac
done < <(sources | grep -v '^third_party/' \
    | xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*internal/' /dev/null || true)
exit $bad

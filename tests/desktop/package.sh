#!/usr/bin/env bash
# The Debian package, end to end: cpack builds it from the build tree, its
# control data and contents are checked, lintian finds no error, it is
# installed into a throwaway root, the installed program is started on a
# private desktop (Xvfb, openbox, trayer) until its window shows, the
# installed vocarn-cli answers --version when the package has it, and the
# package is removed again, leaving nothing behind.
#   package.sh <build dir> [<.deb to check instead of building one>]
set -u
build=${1:?build dir}
given=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../system/checks.sh
source "$here/../system/checks.sh" vocarn-package
trap 'exit 1' TERM INT

# --- Build -------------------------------------------------------------------
if [ -n "$given" ]; then
  mkdir -p "$work/out" && cp "$given" "$work/out/"
elif ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  check "cpack -G DEB builds the package" false
  finish
fi
debs=("$work"/out/vocarn_*_amd64.deb)
check "cpack -G DEB builds one vocarn_<version>_amd64.deb" test ${#debs[@]} -eq 1 -a -f "${debs[0]}"
deb=${debs[0]}
[ -f "$deb" ] || finish
echo "package: $(basename "$deb"), installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"

# --- Control data ------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
has() { field "$1" | grep -qE "$2"; }   # has <field> <regex>
check "Package is vocarn" test "$(field Package)" = vocarn
check "Architecture is amd64" test "$(field Architecture)" = amd64
check "Depends come from the binaries (Qt, espeak-ng, PulseAudio, libc)" \
  sh -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6 && dpkg-deb -f '$deb' Depends | grep -q libespeak-ng1 \
         && dpkg-deb -f '$deb' Depends | grep -q libpulse0 && dpkg-deb -f '$deb' Depends | grep -q libc6"
check "Depends names what is run by name (pdftotext, Qt's X11 plugin)" \
  sh -c "dpkg-deb -f '$deb' Depends | grep -q poppler-utils && dpkg-deb -f '$deb' Depends | grep -q qt6-qpa-plugins"
# The binaries do not name the libraries the program opens itself.
check "Depends names the libraries opened on first use" \
  sh -c "for p in libespeak-ng1 libflite1 libpulse0 libsoxr0 libsonic0 libsndfile1 libuchardet0; do \
           dpkg-deb -f '$deb' Depends | grep -qw \$p || exit 1; done"
check "Recommends LibreOffice Writer" has Recommends 'libreoffice-writer'
check "Maintainer is a name and an address" has Maintainer '^[^<]+ <[^@ ]+@[^> ]+>$'
check "Description has a summary and a long part" test "$(field Description | wc -l)" -ge 3
echo "Depends: $(field Depends)"

# --- Contents ----------------------------------------------------------------
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' >"$work/contents"
check "nothing installed outside /usr" sh -c "! grep -vE '^/(usr(/.*)?)?$' '$work/contents'"
for f in /usr/bin/vocarn /usr/lib/vocarn/vocarn /usr/lib/vocarn/Key.so /usr/lib/vocarn/vocarn-webtext \
         /usr/share/applications/vocarn.desktop /usr/share/icons/hicolor/scalable/apps/vocarn.svg \
         /usr/share/icons/hicolor/16x16/apps/vocarn.png /usr/share/icons/hicolor/256x256/apps/vocarn.png \
         /usr/share/man/man1/vocarn.1.gz /usr/share/doc/vocarn/copyright /usr/share/doc/vocarn/changelog.gz; do
  check "contains $f" grep -qxF "$f" "$work/contents"
done
check "contains the AppStream metadata" grep -qE '^/usr/share/metainfo/[a-z0-9.]+\.metainfo\.xml$' "$work/contents"

# cmake --install with DESTDIR lays out the same files as the package.
DESTDIR="$work/destdir" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1
(cd "$work/destdir" && find . -mindepth 1 | sed 's#^\.##' | sort) >"$work/destdir.list"
sed 's#/$##' "$work/contents" | grep . | sort >"$work/deb.list"
check "DESTDIR=... cmake --install installs what the package holds, below DESTDIR" \
  diff "$work/deb.list" "$work/destdir.list"

# --- lintian -----------------------------------------------------------------
if lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
  check "lintian reports no error" true
else
  check "lintian reports no error" false
fi
sed 's/^/  lintian: /' "$work/lintian.log"

# --- Install into a throwaway root ---------------------------------------------
logged() { "$@" >"$work/cmd.log" 2>&1 || { cat "$work/cmd.log"; return 1; }; }   # output on failure
check "apt can resolve its dependencies" logged apt-get -s -q install --no-install-recommends "$deb"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
# The root has no shell of its own, so the maintainer scripts run outside
# it; the ldconfig they call must not rebuild the host's cache (Key.so is
# not in the linker's path anyway), so there it does nothing.
mkdir -p "$work/stub" && printf '#!/bin/sh\nexit 0\n' >"$work/stub/ldconfig" && chmod +x "$work/stub/ldconfig"
dpkg_root() { PATH="$work/stub:$PATH" dpkg --root="$root" --force-not-root --force-bad-path --force-depends \
                   --force-script-chrootless --log=/dev/null "$@"; }
check "dpkg installs it" logged dpkg_root -i "$deb"
check "/usr/bin/vocarn leads to the program" test -x "$root/usr/bin/vocarn"

# --- Start the installed program -----------------------------------------------
start_desktop "$work/desk" || finish
unset VOCARN_APPDIR
XDG_DATA_DIRS="$root/usr/share:/usr/local/share:/usr/share" "$root/usr/bin/vocarn" >"$work/app.log" 2>&1 &
app=$!
main_window() { xdotool search --onlyvisible --name '^Vocarn$' 2>/dev/null | while read -r w; do
    [ "$(xwininfo -id "$w" | awk '/Width:/{print $2}')" -gt 200 ] && echo "$w"; done | head -n1; }
win=""
for _ in $(seq 1 300); do win=$(main_window); [ -n "$win" ] && break; sleep 0.1; done
check "the installed program shows its window" test -n "$win"
if [ -n "$win" ]; then
  wmclass=$(grep '^StartupWMClass=' "$root/usr/share/applications/vocarn.desktop" | cut -d= -f2)
  check "the window's WM_CLASS is the launcher's StartupWMClass ($wmclass)" \
    sh -c "xprop -id '$win' WM_CLASS | grep -q '\"$wmclass\"\$'"
  check "the window carries an icon" sh -c "xprop -id '$win' _NET_WM_ICON | grep -q 'Icon ('"
  check "it loaded Key.so from its own folder" grep -q "$root/usr/lib/vocarn/Key.so" "/proc/$app/maps"
  wmctrl -i -c "$win"
  for _ in $(seq 1 150); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  check "closing the window ends it" sh -c "! kill -0 $app 2>/dev/null"
  check "it wrote its settings on the way out" test -s "$XDG_CONFIG_HOME/vocarn/set.ini"
fi
kill "$app" 2>/dev/null; app=""
sed 's/^/  vocarn: /' "$work/app.log" | head -n 20

if [ -e "$root/usr/bin/vocarn-cli" ]; then
  version=$(field Version)
  check "the installed vocarn-cli --version names $version" \
    sh -c "'$root/usr/bin/vocarn-cli' --version | grep -qF '$version'"
else
  echo "skip - vocarn-cli is not in this package"
fi

# --- Remove ----------------------------------------------------------------------
check "dpkg removes it" logged dpkg_root --purge vocarn
check "nothing of it stays" test -z "$(find "$root/usr" ! -type d 2>/dev/null)"

finish

#!/usr/bin/env bash
# Installs the runtime of the natural (Piper) voices, sherpa-onnx's C API
# with its ONNX Runtime, into third_party/sherpa-onnx (ignored by git), where
# the build finds it. Taken from the npm package sherpa-onnx-linux-x64 at the
# pinned version with `npm pack` (no install scripts run) and checked against
# the pinned checksum before anything is unpacked. Without it the program
# works as before, without natural voices.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
version=1.13.8
sha256=13291bcd825da5858ca27a35443e9a2c229a40616c0910086de2db12c5c9312c
dest="$top/third_party/sherpa-onnx"

if [ -f "$dest/VERSION" ] && [ "$(cat "$dest/VERSION")" = "$version" ] \
   && [ -f "$dest/libsherpa-onnx-c-api.so" ] && [ -f "$dest/libonnxruntime.so" ]; then
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tarball="$work/sherpa-onnx-linux-x64-$version.tgz"
if command -v npm >/dev/null; then
  (cd "$work" && npm pack --ignore-scripts --silent "sherpa-onnx-linux-x64@$version" >/dev/null)
else
  # The same tarball npm pack fetches, straight from the registry.
  curl -fsSL --retry 3 -o "$tarball" \
    "https://registry.npmjs.org/sherpa-onnx-linux-x64/-/sherpa-onnx-linux-x64-$version.tgz"
fi
if ! echo "$sha256  $tarball" | sha256sum -c --status; then
  echo "sherpa-onnx-linux-x64-$version.tgz does not match its pinned checksum: not installed." >&2
  exit 1
fi
mkdir -p "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked" --no-same-owner \
  package/libsherpa-onnx-c-api.so package/libonnxruntime.so
rm -rf "$dest"
mkdir -p "$dest"
install -m 0755 "$work/unpacked/package/libsherpa-onnx-c-api.so" "$work/unpacked/package/libonnxruntime.so" "$dest/"
echo "$version" > "$dest/VERSION"
echo "sherpa-onnx $version installed in $dest"

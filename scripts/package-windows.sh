#!/usr/bin/env bash
# Makes build-windows/velmext-VERSION-win64.zip from the Windows build: the
# program, the README, the licence and the manual page as plain text, the
# texts with Windows line ends. Builds first when there is no build yet.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ ! -f build-windows/velmext.exe ] || [ ! -f build-windows/velmext.1 ]; then
  cmake --preset windows
  cmake --build --preset windows -j "$(nproc 2>/dev/null || echo 2)" --target velmext
fi
version=$(sed -n 's/^project(velmext VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=velmext-$version-win64
stage=build-windows/package/$name
rm -rf "$stage"
mkdir -p "$stage"

with_crlf() { sed 's/\r*$/\r/'; }
cp build-windows/velmext.exe "$stage/"
with_crlf <README.md >"$stage/README.md"
if [ -f LICENSE ]; then
  with_crlf <LICENSE >"$stage/LICENSE.txt"
else
  echo "package-windows: no LICENSE in the tree; the package goes without one" >&2
fi
# The manual page with its version filled in by the build.
groff -man -Tascii -P-cbou build-windows/velmext.1 | with_crlf >"$stage/velmext.txt"

(cd build-windows/package && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "build-windows/$name.zip"

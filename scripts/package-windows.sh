#!/usr/bin/env bash
# Makes build-windows/velmext-VERSION-win64.zip from the Windows build: the
# program stripped, the README and the files of docs/ it links to, the
# licence and the manual page as plain text, the texts with Windows line
# ends. Brings the build up to date first (configuring finds the time the files carry). The same commit gives the same bytes: every file of the zip
# carries SOURCE_DATE_EPOCH (the commit's time when it is not set), fixed
# rights, in a fixed order, and the program that time as its stamp. With
# --twice the program is built a second time from scratch in
# build-windows-again/ and packaged, and the two zips must be the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VELMEXT_JOBS:-$(nproc 2>/dev/null || echo 2)}
twice=0
[ "${1:-}" != --twice ] || twice=1

version=$(sed -n 's/^project(velmext VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=velmext-$version-win64

build() {
  local tree=$1
  if [ -f "$tree/CMakeCache.txt" ]; then
    cmake -B "$tree" >/dev/null
  else
    cmake --preset windows -B "$tree"
  fi
  cmake --build "$tree" -j "$jobs" --target velmext
}

# package TREE: makes TREE/NAME.zip from the build in TREE.
package() {
  local tree=$1
  local stage=$tree/package/$name
  # The time that configuring the tree found (SOURCE_DATE_EPOCH, else the
  # commit's); see cmake/packaging.cmake.
  local epoch stamp
  epoch=${SOURCE_DATE_EPOCH:-$(cat "$tree/source_date_epoch.txt")}
  stamp=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S UTC')
  rm -rf "$stage"
  mkdir -p "$stage"

  with_crlf() { sed 's/\r*$/\r/'; }
  local strip_tool
  strip_tool=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$tree/CMakeCache.txt")
  # strip stamps the program with the time SOURCE_DATE_EPOCH gives.
  SOURCE_DATE_EPOCH=$epoch "${strip_tool:-x86_64-w64-mingw32-strip}" -o "$stage/velmext.exe" "$tree/velmext.exe"
  with_crlf <README.md >"$stage/README.md"
  if [ -d docs ]; then
    mkdir "$stage/docs"
    for document in docs/*.md; do
      with_crlf <"$document" >"$stage/$document"
    done
    # The pictures the documents show, as they are.
    for picture in docs/*.png; do
      if [ -e "$picture" ]; then cp "$picture" "$stage/$picture"; fi
    done
  fi
  # The README's links lead to the documents beside it.
  bash scripts/check_doc_links.sh "$stage"
  if [ -f LICENSE ]; then
    with_crlf <LICENSE >"$stage/LICENSE.txt"
  else
    echo "package-windows: no LICENSE in the tree; the package goes without one" >&2
  fi
  # The manual page with its version filled in by the build.
  groff -man -Tascii -P-cbou "$tree/velmext.1" | with_crlf >"$stage/velmext.txt"

  # Info-ZIP's zip without its extra fields (which hold the access and
  # change times and the owner), the files by name, each with the commit's
  # time and fixed rights.
  find "$stage" -type f -exec chmod 0644 {} +
  chmod 0755 "$stage/velmext.exe"
  find "$stage" -type f -exec touch -d "$stamp" {} +
  local files
  files=$(cd "$tree/package" && find "$name" -type f | LC_ALL=C sort)
  # shellcheck disable=SC2086 # the names hold no blanks
  (cd "$tree/package" && rm -f "../$name.zip" && TZ=UTC zip -q -X -D -9 "../$name.zip" $files)
  echo "$tree/$name.zip"
}

build build-windows
package build-windows
echo "program: $(stat -c %s build-windows/velmext.exe) bytes, stripped $(stat -c %s "build-windows/package/$name/velmext.exe")"

if [ "$twice" = 1 ]; then
  rm -rf build-windows-again
  build build-windows-again
  package build-windows-again
  sha256sum "build-windows/$name.zip" "build-windows-again/$name.zip"
  cmp "build-windows/$name.zip" "build-windows-again/$name.zip" || {
    echo "package-windows: two builds of the same commit gave different zips" >&2
    exit 1
  }
fi

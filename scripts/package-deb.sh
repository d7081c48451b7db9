#!/usr/bin/env bash
# Makes the Debian package build-package/velmext_VERSION_ARCH.deb (the
# `package` presets: a release build, hardened as Debian builds, packaged
# by CPack), then checks it as a user and the archive would meet it:
# lintian reports no error and no warning; unpacked into a scratch root, it
# holds the stripped program, the manual page, the completion and the
# documents, and the program extracts the demo archive as the build's own
# program does. With --twice the package is made a second time from
# scratch in build-package-again/ (built under another umask) and must be
# the same bytes. VELMEXT_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VELMEXT_JOBS:-$(nproc 2>/dev/null || echo 2)}
twice=0
[ "${1:-}" != --twice ] || twice=1

# The members of the .deb's ar archive take the rights of the files cpack
# writes for them, which the umask sets.
umask 022
version=$(sed -n 's/^project(velmext VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb_name=velmext_${version}_$(dpkg --print-architecture).deb

package() {
  local tree=$1
  cmake --preset package -B "$tree" -DVELMEXT_WERROR=ON
  (umask "$2" && cmake --build "$tree" -j "$jobs")
  (cd "$tree" && cpack -G DEB)
  [ -f "$tree/$deb_name" ] || { echo "package-deb: no $tree/$deb_name" >&2; exit 1; }
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

package build-package 022
deb=build-package/$deb_name
echo "== lintian $deb"
lintian -I --pedantic --fail-on error,warning "$deb" | tee "$scratch/lintian"
if grep -q '^[EW]: ' "$scratch/lintian"; then
  echo "package-deb: lintian reports errors or warnings" >&2
  exit 1
fi

dpkg-deb -f "$deb" Recommends | grep -qx 'bash-completion' || {
  echo "package-deb: the package does not recommend bash-completion" >&2
  exit 1
}

echo "== $deb unpacked"
dpkg -x "$deb" "$scratch/root"
root=$scratch/root
for file in usr/bin/velmext usr/share/man/man1/velmext.1.gz usr/share/bash-completion/completions/velmext \
  usr/share/doc/velmext/README.md usr/share/doc/velmext/LICENSE usr/share/doc/velmext/copyright \
  usr/share/doc/velmext/changelog.gz; do
  [ -f "$root/$file" ] || { echo "package-deb: $file is not in the package" >&2; exit 1; }
done
file "$root/usr/bin/velmext" | grep -q ', stripped' || {
  echo "package-deb: usr/bin/velmext is not stripped: $(file "$root/usr/bin/velmext")" >&2
  exit 1
}
packaged_help=$("$root/usr/bin/velmext" --help)
grep -q '/usr/share/doc/velmext/README.md' <<<"$packaged_help" || {
  echo "package-deb: the packaged --help does not name /usr/share/doc/velmext/README.md" >&2
  exit 1
}
# The README's links lead to the documents installed beside it.
bash scripts/check_doc_links.sh "$root/usr/share/doc/velmext"
echo "stripped $(stat -c %s "$root/usr/bin/velmext") bytes, unstripped $(stat -c %s build-package/velmext)"

# The demo through the packaged program and through the build's own: the
# same transcript, the same four WAV files.
for run in packaged built; do
  mkdir -p "$scratch/$run"
  cp examples/demo.velm "$scratch/$run/"
done
(cd "$scratch/packaged" && "$root/usr/bin/velmext" demo.velm /4 </dev/null >transcript)
(cd "$scratch/built" && "$OLDPWD/build-package/velmext" demo.velm /4 </dev/null >transcript)
for n in 1 2 3 4; do
  [ -s "$scratch/packaged/DEMO.VELM_$n.wav" ] || { echo "package-deb: the demo gave no DEMO.VELM_$n.wav" >&2; exit 1; }
done
diff -r "$scratch/packaged" "$scratch/built"
echo "the packaged program extracted the demo: $(ls "$scratch/packaged" | tr '\n' ' ')"

if [ "$twice" = 1 ]; then
  echo "== $deb made again"
  rm -rf build-package-again
  package build-package-again 077
  sha256sum "$deb" "build-package-again/$deb_name"
  cmp "$deb" "build-package-again/$deb_name" || {
    echo "package-deb: two builds of the same commit gave different packages" >&2
    exit 1
  }
fi

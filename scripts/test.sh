#!/usr/bin/env bash
# Builds the tool and runs every test: the normal build with g++, then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Where mingw-w64 and Wine are installed, the Windows build too: its unit
# tests under Wine, and the end-to-end tests of the normal build against
# its velmext.exe under Wine as well.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 8 ] || jobs=8

windows_build=()
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  # Each build tree keeps its own Wine prefix and server; end both however
  # this script ends.
  trap 'cmake/wine-run.sh --prefix build-windows/wineprefix --stop; cmake/wine-run.sh --prefix build/wineprefix --stop' EXIT
  cmake --preset windows
  cmake --build --preset windows -j "$jobs"
  ctest --preset windows -j "$jobs" --timeout 300
  bash scripts/package-windows.sh
  windows_build=(-DVELMEXT_WINDOWS_BUILD="$PWD/build-windows")
else
  echo "test.sh: no mingw-w64 or Wine here; the Windows build is left out" >&2
fi

cmake --preset release "${windows_build[@]}"
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs" --timeout 300

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs" --timeout 300

# Fuzzing, bounded: about a minute for the three targets.
bash scripts/fuzz.sh "${VELMEXT_FUZZ_SECONDS:-20}"

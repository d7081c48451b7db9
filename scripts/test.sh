#!/usr/bin/env bash
# The test command: builds the tool with its tests and runs them all, with
# warnings as errors, under g++, under clang++, and under g++ again with
# AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes each libFuzzer
# target for a short while. Each pass has its own build directory, so no
# earlier build (build/ of the quick start included) can turn tests off.
# Where mingw-w64 and Wine are installed, the Windows build comes first: its
# unit tests run under Wine, it is packaged (twice, and the two zips must be
# the same bytes), and the g++ pass runs the end-to-end tests against its
# velmext.exe under Wine as well. The Debian package is made twice as well,
# checked by lintian and its program run on the demo.
# VELMEXT_JOBS caps the parallel jobs (default: the number of CPUs);
# VELMEXT_FUZZ_SECONDS sets the fuzzing time per target (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VELMEXT_JOBS:-$(nproc 2>/dev/null || echo 2)}

windows_build=()
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  # Each build tree keeps its own Wine prefix and server: end both however
  # this script ends.
  trap 'cmake/wine-run.sh --prefix build-windows/wineprefix --stop
        cmake/wine-run.sh --prefix build-test/wineprefix --stop' EXIT
  echo "== windows"
  cmake --preset windows -DVELMEXT_WERROR=ON
  cmake --build --preset windows -j "$jobs"
  # Under load Wine now and then fails to start a program at all, which
  # leaves a case failed with no output; these unit tests also run natively
  # in every later pass, so a case here gets up to three tries.
  ctest --preset windows -j "$jobs" --timeout 300 --repeat until-pass:3
  bash scripts/package-windows.sh --twice
  # The zip's stripped program extracts the demo as the build's own does
  # (the files, not the exit status, which Wine's loader now and then loses).
  demo_runs=$(mktemp -d)
  top=$PWD
  for program in build-windows/velmext.exe build-windows/package/velmext-*-win64/velmext.exe; do
    run=$demo_runs/$(basename "$(dirname "$program")")
    mkdir -p "$run" && cp examples/demo.velm "$run/"
    (cd "$run" && "$top/cmake/wine-run.sh" --prefix "$top/build-windows/wineprefix" "$top/$program" \
      demo.velm /4 </dev/null >/dev/null) || true
  done
  ls "$demo_runs"/velmext-*-win64/DEMO.VELM_4.wav >/dev/null
  diff -r "$demo_runs/build-windows" "$demo_runs"/velmext-*-win64
  rm -rf "$demo_runs"
  windows_build=(-DVELMEXT_WINDOWS_BUILD="$PWD/build-windows")
else
  echo "test.sh: no mingw-w64 or Wine here; the Windows build is left out" >&2
fi

for preset in test clang sanitize; do
  echo "== $preset"
  extra=()
  [ "$preset" != test ] || extra=("${windows_build[@]}")
  cmake --preset "$preset" -DVELMEXT_WERROR=ON "${extra[@]}"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 300
done

echo "== package"
bash scripts/package-deb.sh --twice

echo "== fuzz"
bash scripts/fuzz.sh "${VELMEXT_FUZZ_SECONDS:-20}"

#!/usr/bin/env bash
# The test command: builds the tool with its tests and runs them all, with
# warnings as errors, under g++, under clang++, and under g++ again with
# AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes each libFuzzer
# target for a short while. Each pass has its own build directory, so no
# earlier build (build/ of the quick start included) can turn tests off.
# VELMEXT_JOBS caps the parallel jobs (default: the number of CPUs);
# VELMEXT_FUZZ_SECONDS sets the fuzzing time per target (default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${VELMEXT_JOBS:-$(nproc 2>/dev/null || echo 2)}

for preset in test clang sanitize; do
  echo "== $preset"
  cmake --preset "$preset" -DVELMEXT_WERROR=ON
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 300
done

echo "== fuzz"
bash scripts/fuzz.sh "${VELMEXT_FUZZ_SECONDS:-20}"

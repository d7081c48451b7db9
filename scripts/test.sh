#!/usr/bin/env bash
# Builds the tool and runs every test: the normal build with g++, then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs" --timeout 300

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs" --timeout 300

# Fuzzing, bounded: 20 seconds for each target.
bash scripts/fuzz.sh "${VELMEXT_FUZZ_SECONDS:-20}"

#!/usr/bin/env bash
# Runs each libFuzzer target for SECONDS (default 20), all side by side,
# starting from the seed corpora in fuzz/corpus. The targets are those of
# the build tree DIR (the `sanitize` preset builds them beside the tests),
# or without --build-dir those of the `fuzz` preset, built first in
# build-fuzz/. The growing corpus lives in DIR/corpus, so the seeds in the
# tree stay as they are.
# Usage: bash scripts/fuzz.sh [--build-dir DIR] [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
tree=
if [ "${1:-}" = --build-dir ]; then
  tree=$2
  shift 2
fi
seconds=${1:-20}
shift || true
targets=("$@")
if [ "${#targets[@]}" = 0 ]; then
  for source in fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

if [ -z "$tree" ]; then
  tree=build-fuzz
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "${VELMEXT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
fi
pids=()
for target in "${targets[@]}"; do
  [ -x "$tree/fuzz/$target" ] || { echo "fuzz.sh: no $tree/fuzz/$target" >&2; exit 1; }
  corpus=$tree/corpus/$target
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  (cd "$tree" && exec "./fuzz/$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "corpus/$target") >"$tree/$target.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log=$tree/$target.log
  if ! wait "${pids[$i]}"; then
    tail -n 40 "$log"
    echo "fuzzing $target found a failure; the input is in $tree/ (crash-*)" >&2
    failed=1
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  echo "$target: $runs executions in ${seconds}s, $cov, corpus $(ls "$tree/corpus/$target" | wc -l) inputs"
done
exit "$failed"

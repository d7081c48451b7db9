#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS
# (default 20), starting from the seed corpora in fuzz/corpus. The growing
# corpus lives in build-fuzz/corpus, so the seeds in the tree stay as they are.
# Usage: bash scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(fuzz_command_line fuzz_answer_rules fuzz_run fuzz_voc_decoder fuzz_adpcm_decoder
  fuzz_format_scores fuzz_wave_reader)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${VELMEXT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  cp -n fuzz/corpus/"$target"/* "$corpus"/ 2>/dev/null || true
  log=build-fuzz/$target.log
  (cd build-fuzz && "./fuzz/$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 "corpus/$target") >"$log" 2>&1 || {
    tail -n 40 "$log"
    echo "fuzzing $target found a failure; the input is in build-fuzz/ (crash-*)" >&2
    exit 1
  }
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
  echo "$target: $runs executions in ${seconds}s, $cov, corpus $(ls "$corpus" | wc -l) inputs"
done

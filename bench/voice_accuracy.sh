#!/usr/bin/env bash
# How often the format suggestion is right on games its tuning never heard.
# The recorded game voices of bench/voice_corpus.sh and the synthetic voices
# of bench/format_corpus.sh (espeak-ng, flite, festival) are measured by
# format_scores --inputs, and bench/rate_model.py fits the rate trees; every
# entry and archive is scored by format_scores --judge, the analysis --list
# runs, with trees and a "high" margin fitted without its package. Prints,
# for the rules alone and for the trees, per package: single entries of at
# least 1 s and under 1 s, the corpus's archives of 8 of several voices,
# pools of 2, 4, 8 and 32 entries of one package and of 8 of one voice, how
# often the option and the layout are right and how often each word is said
# and right when said. Also writes MODELS/rate_trees.inc, the built-in trees
# fitted on every package (copy it to src/analysis/). A benchmark, not a
# test.
#
# Usage: bash bench/voice_accuracy.sh [--without NAME,...] [BUILD_DIR] [VOICES_DIR] [SYNTHETIC_DIR]
#   BUILD_DIR (default build-bench) configured with -DVELMEXT_BENCH=ON and
#   built; VOICES_DIR (default BUILD_DIR/voices) from bench/voice_corpus.sh,
#   SYNTHETIC_DIR (default BUILD_DIR/synthetic) from bench/format_corpus.sh;
#   both are built when missing. --without leaves out the inputs whose names
#   start so (see rate_model.py). Runs at most VELMEXT_JOBS (4) processes.
set -euo pipefail
cd "$(dirname "$0")/.."
without=()
if [ "${1:-}" = --without ]; then
  without=(--without "$2")
  shift 2
fi
build=${1:-build-bench}
voices=${2:-$build/voices}
synthetic=${3:-$build/synthetic}
jobs=${VELMEXT_JOBS:-4}
scores=$build/bench/format_scores
for need in "$scores" "$build/velmext"; do
  [ -x "$need" ] || { echo "build first: cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DVELMEXT_BENCH=ON && cmake --build $build" >&2; exit 2; }
done
[ -f "$voices/manifest.tsv" ] || bash bench/voice_corpus.sh "$voices" "$build/velmext"
[ -f "$synthetic/manifest.tsv" ] || bash bench/format_corpus.sh "$synthetic" "$build/velmext"

work=$build/voice-accuracy
rm -rf "$work"
mkdir -p "$work/models"

# One manifest: option, archive (a path), entry, package, voice, seconds,
# version, name, kind (single or group). The synthetic corpus's kinds are its
# packages; its tones, sweeps, noise and chords are left out.
{
  awk -F'\t' -v d="$voices" 'BEGIN {OFS = "\t"} {$2 = d "/" $2; print}' "$voices/manifest.tsv"
  awk -F'\t' -v d="$synthetic" 'BEGIN {OFS = "\t"}
    $4 == "speech" || $4 == "flite" || $4 == "festival" {
      package = $4 == "speech" ? "espeak-ng" : $4
      split($6, parts, ":"); split(parts[2], v, ",")
      print $1, d "/" $2, $3, package, v[1], $5, "orig", $6, "single"
    }' "$synthetic/manifest.tsv"
} >"$work/manifest.tsv"

# Runs format_scores with ARGS over the archives on standard input, JOBS at a
# time, each run into a file of its own (lines of parallel runs would mix).
score_all() {  # OUT ARGS...
  local out=$1 parts
  shift
  parts=$(mktemp -d "$work/parts-XXXXXX")
  xargs -P "$jobs" -n 16 sh -c 'f=$(mktemp "$0/part-XXXXXX"); "$@" >"$f"' "$parts" "$scores" "$@"
  cat "$parts"/part-* >"$out"
  rm -rf "$parts"
}

cut -f2 "$work/manifest.tsv" | LC_ALL=C sort -u | score_all "$work/inputs.tsv" --inputs
VELMEXT_JOBS=$jobs /usr/bin/python3 bench/rate_model.py "${without[@]}" "$scores" "$work/inputs.tsv" "$work/manifest.tsv" \
  "$work/models"

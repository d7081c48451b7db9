#!/usr/bin/env bash
# How often the format suggestion is right on voices its tuning never saw.
# The recorded game voices of bench/voice_corpus.sh (ktuberling, hedgewars,
# neverball, pingus, alsa, and where installed tuxpaint, warzone2100 and
# megaglest) and the synthetic voices of bench/format_corpus.sh
# (espeak-ng, flite, festival) are scored by format_scores --inputs, and
# bench/rate_model.py fits the rate trees and judges every entry by trees
# fitted without its voice (or, with --by-package, without its package).
# Prints, for the rules alone and for the trees: the right option and the
# right layout for single entries of at least 1 s and under 1 s, recorded and
# synthetic, and per package and per confidence word how often each word is
# said and how often it is right; the same for the archives of 8 entries.
# Also writes MODELS/rate_trees.inc, the built-in trees fitted on every
# voice (copy it to src/analysis/). A benchmark, not a test.
#
# Usage: bash bench/voice_accuracy.sh [--by-package] [BUILD_DIR] [VOICES_DIR] [SYNTHETIC_DIR]
#   BUILD_DIR (default build-bench) configured with -DVELMEXT_BENCH=ON and
#   built; VOICES_DIR (default BUILD_DIR/voices) from bench/voice_corpus.sh,
#   SYNTHETIC_DIR (default BUILD_DIR/synthetic) from bench/format_corpus.sh;
#   both are built when missing. Runs at most VELMEXT_JOBS (4) processes.
set -euo pipefail
cd "$(dirname "$0")/.."
by_package=
if [ "${1:-}" = --by-package ]; then
  by_package=1
  shift
fi
build=${1:-build-bench}
voices=${2:-$build/voices}
synthetic=${3:-$build/synthetic}
jobs=${VELMEXT_JOBS:-4}
scores=$build/bench/format_scores
for need in "$scores" "$build/bench/velm_pack"; do
  [ -x "$need" ] || { echo "build first: cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release -DVELMEXT_BENCH=ON && cmake --build $build" >&2; exit 2; }
done
[ -f "$voices/manifest.tsv" ] || bash bench/voice_corpus.sh "$voices" "$build/bench/velm_pack"
[ -f "$synthetic/manifest.tsv" ] || bash bench/format_corpus.sh "$synthetic" "$build/bench/velm_pack"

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
/usr/bin/python3 bench/rate_model.py ${by_package:+--by-package} "$work/inputs.tsv" "$work/manifest.tsv" "$work/models"

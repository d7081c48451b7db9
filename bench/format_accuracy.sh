#!/usr/bin/env bash
# How often the sample-format analysis names the right option, on a corpus
# of archives of known format (bench/format_corpus.sh). Prints the 7x7
# confusion table (true option by row, top-ranked option by column) for
# speech entries of at least 1 s and for all entries, the share right for the
# option and for the layout (width and channels), and how often each pair of
# rows sharing a layout is confused; then the same shares for short speech
# and for sounds other than speech, and, when the corpus has them, tables for
# flite's and festival's voices. Targets for espeak-ng speech of at least
# 1 s: 95% right option, 99% right layout. A benchmark, not a test. The
# figures on voices the rate models were not fitted on, recorded ones among
# them, come from bench/voice_accuracy.sh.
# Usage: bash bench/format_accuracy.sh [BUILD_DIR] [CORPUS_DIR]
#   (after a release build; needs espeak-ng and sox when the corpus is missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
corpus=${2:-$build/format-corpus}
scores=$build/bench/format_scores
for need in "$scores" "$build/velmext"; do
  [ -x "$need" ] || { echo "build first: cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release && cmake --build $build" >&2; exit 2; }
done
[ -f "$corpus/manifest.tsv" ] || bash bench/format_corpus.sh "$corpus" "$build/velmext"

results=$(mktemp "${TMPDIR:-/tmp}/format-accuracy-XXXXXX")
trap 'rm -f "$results"' EXIT
for option in 1 2 3 4 5 6 7; do
  "$scores" "$corpus/OPTION_$option.VLM" | grep -v '^#' | awk -v o="$option" -F'\t' '{print o "\t" $2 "\t" $4}'
done >"$results"

# manifest: option, archive, entry, kind, seconds, name; results: option, entry, best
awk -F'\t' '
  function layout(o) { return (o == 1 || o == 4) ? "8m" : (o == 2 || o == 5) ? "8s" : (o == 3 || o == 6) ? "16m" : "16s" }
  function table(set, title,   t, g, line) {
    printf "\n%s: %d entries (rows: true option, columns: top-ranked option; 0 = no evidence)\n", title, n[set]
    printf "      0     1     2     3     4     5     6     7\n"
    for (t = 1; t <= 7; t++) {
      line = sprintf("%d:", t)
      for (g = 0; g <= 7; g++) line = line sprintf(" %5d", c[set, t, g] + 0)
      print line
    }
    printf "right option: %d of %d (%.1f%%); right layout: %d of %d (%.1f%%)\n", right[set], n[set],
      100 * right[set] / n[set], lay[set], n[set], 100 * lay[set] / n[set]
    printf "rate confusions within a layout: 1->4 %d/%d, 4->1 %d/%d, 2->5 %d/%d, 5->2 %d/%d, 3->6 %d/%d, 6->3 %d/%d\n",
      c[set, 1, 4], rows[set, 1], c[set, 4, 1], rows[set, 4], c[set, 2, 5], rows[set, 2], c[set, 5, 2], rows[set, 5],
      c[set, 3, 6], rows[set, 3], c[set, 6, 3], rows[set, 6]
  }
  FNR == NR { kind[$1, $3] = $4; seconds[$1, $3] = $5; next }
  {
    t = $1; g = $3; k = kind[t, $2]; s = seconds[t, $2]
    for (pass = 1; pass <= 2; pass++) {
      voice = k == "speech" || k == "flite" || k == "festival"
      set = pass == 1 ? "all" : !voice ? "other" : s >= 1.0 ? k : k "-short"
      c[set, t, g]++; n[set]++; rows[set, t]++
      if (g == t) right[set]++
      if (g != 0 && layout(g) == layout(t)) lay[set]++
    }
  }
  function summary(set, title) {
    if (n[set] == 0) return
    printf "%s: right option %d of %d (%.1f%%), right layout %d (%.1f%%)\n", title, right[set], n[set],
      100 * right[set] / n[set], lay[set], 100 * lay[set] / n[set]
  }
  END {
    table("speech", "Speech entries of at least 1 s")
    table("all", "All entries (speech of every length, tones, sweeps, noise, chords)")
    print ""
    summary("speech-short", "Speech under 1 s")
    if (n["flite"] > 0) table("flite", "flite speech of at least 1 s (voices from recorded speakers)")
    summary("flite-short", "flite speech under 1 s")
    if (n["festival"] > 0) table("festival", "festival speech of at least 1 s (diphones and a trained voice)")
    summary("festival-short", "festival speech under 1 s")
    summary("other", "Tones, sweeps, noise and chords (their rate cannot be told)")
  }
' "$corpus/manifest.tsv" "$results"

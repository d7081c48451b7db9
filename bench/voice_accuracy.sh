#!/usr/bin/env bash
# How often the format suggestion is right on voices its tuning never saw,
# leaving one package out at a time: the rate models are fitted (and the
# confidence margins set) on every other package by bench/rate_model.py, and
# the package is scored by format_scores with those models alone. Packages:
# the recorded game voices of bench/voice_corpus.sh (ktuberling, hedgewars,
# neverball, pingus, alsa) and the synthetic voices of bench/format_corpus.sh
# (espeak-ng, flite, festival). Prints, for the rules that landed before the
# models ("rules") and for the models ("models"): the right option and the
# right layout for single entries of at least 1 s and under 1 s, the
# synthetic corpus, the archives of 8 entries, and per package and per
# confidence word how often each word is said and how often it is right.
# Also writes MODELS/all.inc, the initialiser of the built-in models fitted on
# every package. A benchmark, not a test.
#
# Usage: bash bench/voice_accuracy.sh [BUILD_DIR] [VOICES_DIR] [SYNTHETIC_DIR]
#   BUILD_DIR (default build-bench) configured with -DVELMEXT_BENCH=ON and
#   built; VOICES_DIR (default BUILD_DIR/voices) from bench/voice_corpus.sh,
#   SYNTHETIC_DIR (default BUILD_DIR/synthetic) from bench/format_corpus.sh;
#   both are built when missing. Runs at most VELMEXT_JOBS (4) processes.
set -euo pipefail
cd "$(dirname "$0")/.."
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

cut -f2,4,9 "$work/manifest.tsv" | sort -u >"$work/archives.tsv"  # archive, package, kind
singles() { awk -F'\t' -v p="${1:-}" '$3 == "single" && (p == "" || $2 == p) {print $1}' "$work/archives.tsv"; }
all_of() { awk -F'\t' -v p="$1" '$2 == p {print $1}' "$work/archives.tsv"; }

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

singles | score_all "$work/inputs.tsv" --inputs
/usr/bin/python3 bench/rate_model.py "$work/inputs.tsv" "$work/manifest.tsv" "$work/models" >"$work/fit.log"
sed 's/^/  /' "$work/fit.log"

# The landed rules alone, as a model: the rule score is the only input.
{
  for pair in 1 2; do
    printf '0'
    for ((i = 0; i < 19; i++)); do printf ' %s' "$([ "$i" = 17 ] && echo 10 || echo 0)"; done
    printf '\n'
  done
  echo "3 1.5"
} >"$work/models/rules.model"

for package in $(cut -f2 "$work/archives.tsv" | sort -u); do
  all_of "$package" | score_all "$work/rules-$package.tsv" --model "$work/models/rules.model"
  all_of "$package" | score_all "$work/models-$package.tsv" --model "$work/models/without-$package.model"
done

report() {  # NAME
  cat "$work/$1"-*.tsv | awk -F'\t' -v name="$1" '
    function layout(o) { return (o == 1 || o == 4) ? 0 : (o == 2 || o == 5) ? 1 : (o == 3 || o == 6) ? 2 : 3 }
    function pct(a, b) { return b > 0 ? sprintf("%5.1f%%", 100 * a / b) : "    -" }
    FNR == NR { key = $2 SUBSEP $3; opt[key] = $1; pkg[key] = $4; sec[key] = $6; kind[key] = $9
                gopt[$2] = $1; gpkg[$2] = $4; gkind[$2] = $9; next }
    /^# / {
      split($0, w, " "); archive = w[2]
      if (gkind[archive] != "group") next
      guess = substr(w[4], 2, 1); word = w[8]
      p = gpkg[archive]; n["group"]++; if (guess == gopt[archive]) r["group"]++
      gsaid[p, word]++; if (guess == gopt[archive]) { gright[p, word]++; gr[p]++ }; gn[p]++
      next
    }
    {
      key = $1 SUBSEP $2
      if (!(key in opt) || kind[key] != "single") next
      o = opt[key]; p = pkg[key]; top = $4; word = $6
      synthetic = p == "espeak-ng" || p == "flite" || p == "festival"
      set = (synthetic ? "synthetic" : "recorded") (sec[key] >= 1 ? "" : "-short")
      n[set]++; if (top == o) r[set]++; if (top != 0 && layout(top) == layout(o)) l[set]++
      if (sec[key] >= 1) {
        pn[p]++; if (top == o) pr[p]++; if (top != 0 && layout(top) == layout(o)) pl[p]++
        said[p, word]++; if (top == o) right[p, word]++
        said["all", word]++; if (top == o) right["all", word]++; pn["all"]++; if (top == o) pr["all"]++
        if (!synthetic) {
          said["recorded", word]++; if (top == o) right["recorded", word]++; pn["recorded"]++; if (top == o) pr["recorded"]++
        }
      }
      packages[p] = 1
    }
    END {
      printf "\n%s, single entries: right option, right layout\n", name
      printf "  recorded voices, at least 1 s: %6d entries %s %s\n", n["recorded"], pct(r["recorded"], n["recorded"]), pct(l["recorded"], n["recorded"])
      printf "  recorded voices, under 1 s:    %6d entries %s %s\n", n["recorded-short"], pct(r["recorded-short"], n["recorded-short"]), pct(l["recorded-short"], n["recorded-short"])
      printf "  synthetic voices, at least 1 s:%6d entries %s %s\n", n["synthetic"], pct(r["synthetic"], n["synthetic"]), pct(l["synthetic"], n["synthetic"])
      printf "  synthetic voices, under 1 s:   %6d entries %s %s\n", n["synthetic-short"], pct(r["synthetic-short"], n["synthetic-short"]), pct(l["synthetic-short"], n["synthetic-short"])
      printf "%s, archives of 8 entries of several voices: %d archives, right option %s\n", name, n["group"], pct(r["group"], n["group"])
      printf "%s, per package, single entries of at least 1 s (word: share said, right when said)\n", name
      printf "  %-11s %6s %7s %7s | %-15s | %-15s | %-15s\n", "package", "n", "option", "layout", "high", "medium", "low"
      np = 0
      for (p in packages) list[++np] = p
      for (i = 1; i <= np; i++) for (j = i + 1; j <= np; j++) if (list[j] < list[i]) { t = list[i]; list[i] = list[j]; list[j] = t }
      list[++np] = "recorded"; list[++np] = "all"
      for (i = 1; i <= np; i++) {
        p = list[i]
        line = sprintf("  %-11s %6d %7s %7s", p, pn[p], pct(pr[p], pn[p]), p == "all" || p == "recorded" ? "" : pct(pl[p], pn[p]))
        split("high medium low", words, " ")
        for (k = 1; k <= 3; k++) line = line sprintf(" | %s %s", pct(said[p, words[k]], pn[p]), pct(right[p, words[k]], said[p, words[k]]))
        print line
      }
      printf "%s, archives of 8 entries per package: archives, right option (word: share said, right when said)\n", name
      for (i = 1; i <= np; i++) {
        p = list[i]; if (gn[p] == 0) continue
        line = sprintf("  %-11s %6d %7s", p, gn[p], pct(gr[p], gn[p]))
        for (k = 1; k <= 3; k++) line = line sprintf(" | %s %s", pct(gsaid[p, words[k]], gn[p]), pct(gright[p, words[k]], gsaid[p, words[k]]))
        print line
      }
    }' "$work/manifest.tsv" -
}
report rules
report models
echo
echo "built-in models fitted on every package: $work/models/all.inc"

#!/usr/bin/env bash
# Measures velmext against a plain copy of the same number of bytes,
# --decode (of 8-bit PCM and of 4-bit ADPCM) against the same archive
# written as stored, and the cost of --sync on many small outputs.
# Usage: bash bench/run.sh [ROUNDS]   (after a release build in build/ with VELMEXT_BENCH=ON)
# Needs: hyperfine, strace and GNU time (Debian: hyperfine strace time).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-11}
tool=$PWD/build/velmext
maker=$PWD/build/bench/make_bench_archive
for need in "$tool" "$maker"; do
  [ -x "$need" ] || { echo "build first: cmake --preset release -DVELMEXT_BENCH=ON && cmake --build --preset release" >&2; exit 2; }
done
for cmd in hyperfine strace /usr/bin/time; do
  command -v "$cmd" >/dev/null || { echo "missing $cmd (apt-get install hyperfine strace time)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velmext-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/large" "$work/small" "$work/copy" "$work/voc" "$work/adpcm"
"$maker" large "$work/large/LARGE"
"$maker" small "$work/small/SMALL"
"$maker" voc "$work/voc/VOC"
"$maker" adpcm "$work/adpcm/ADPCM"

# The copy baseline: one file as large as all outputs of (a) together.
total=$((254 * (44 + 4227858)))
head -c "$total" /dev/zero | tr '\0' 'x' > "$work/copy/source"

echo "machine: $(nproc) CPUs, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(uname -sr), $(df -T "$work" | awk 'NR==2 {print $2}') in $work"
echo "(a) $((total / 1048576)) MiB of outputs from a $(( $(stat -c %s "$work/large/LARGE") / 1048576 )) MiB archive; $rounds alternating rounds"

# mean_of and alternate: two commands timed in alternating rounds.
source bench/alternate.sh

alternate "(a)" 1.25 velmext "rm -f $work/large/*.wav; sync" "cd $work/large && $tool LARGE /1 >/dev/null" \
  cp "rm -f $work/copy/target; sync" "cp $work/copy/source $work/copy/target"

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {printf "%.1f MiB", $2 / 1024}'; }
rm -f "$work"/large/*.wav "$work"/small/*.wav "$work"/voc/*.wav
echo "peak resident memory: (a) $(cd "$work/large" && peak "$tool" LARGE /1), (b) $(cd "$work/small" && peak "$tool" SMALL /1), (c) with --decode $(cd "$work/voc" && peak "$tool" --decode VOC /1)   (target at most 16 MiB)"

count_calls() {
  (cd "$work/small" && strace -c -f -o "$work/strace.txt" "$tool" SMALL /1 >/dev/null)
  awk '$NF == "total" {print $(NF - 2)}' "$work/strace.txt"
}
rm -f "$work"/small/*.wav
fresh=$(count_calls)
again=$(count_calls)
echo "(b) system calls per output file: $(awk -v n="$fresh" 'BEGIN {printf "%.1f", n / 254}') new outputs, $(awk -v n="$again" 'BEGIN {printf "%.1f", n / 254}') replacing outputs (whole run: $fresh, $again; target at most 10)"

echo "(c) the layout of (a), each entry a Creative Voice File of 8-bit PCM: --decode against the same run without it"
alternate "(c)" 1.5 "--decode" "rm -f $work/voc/*.wav; sync" "cd $work/voc && $tool --decode VOC /1 >/dev/null" \
  "as stored" "rm -f $work/voc/*.wav; sync" "cd $work/voc && $tool VOC /1 >/dev/null"

echo "(d) the archive of (b): --sync (a flush of each output and of its directory) against the same run without it"
alternate "(d)" "" "--sync" "rm -f $work/small/*.wav; sync" "cd $work/small && $tool --sync SMALL /1 >/dev/null" \
  "without" "rm -f $work/small/*.wav; sync" "cd $work/small && $tool SMALL /1 >/dev/null"

echo "(e) 254 entries of 64 KiB, each a Creative Voice File of 4-bit ADPCM: --decode against the same run without it"
alternate "(e)" 1.5 "--decode" "rm -f $work/adpcm/*.wav; sync" "cd $work/adpcm && $tool --decode ADPCM /1 >/dev/null" \
  "as stored" "rm -f $work/adpcm/*.wav; sync" "cd $work/adpcm && $tool ADPCM /1 >/dev/null"

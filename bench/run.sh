#!/usr/bin/env bash
# Measures velmext against a plain copy of the same number of bytes (a game
# archive, 1 GiB and 4.26 GB of outputs), each back to back and after a
# pause that lets the system take back its free memory; its peak memory;
# --decode (of 8-bit PCM and of Creative ADPCM) against the same archive
# written as stored; and the cost of --sync on many small outputs.
# Usage: bash bench/run.sh [ROUNDS] [PAUSE]   (after a release build in build/ with VELMEXT_BENCH=ON)
#   ROUNDS  alternating rounds of each figure (default 11; at most 5 for the 4.26 GB case)
#   PAUSE   seconds before each run of a paused round (default 5)
#   VELMEXT_BENCH_TOOL=PATH measures another build of the tool (an older one, say).
# Needs: hyperfine, strace and GNU time (Debian: hyperfine strace time), and
# about 13 GB free where TMPDIR points (the 4.26 GB case writes its outputs
# and a copy as large beside its source).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-11}
pause=${2:-5}
tool=${VELMEXT_BENCH_TOOL:-$PWD/build/velmext}
maker=$PWD/build/bench/make_bench_archive
for need in "$tool" "$maker"; do
  [ -x "$need" ] || { echo "build first: cmake --preset release -DVELMEXT_BENCH=ON && cmake --build --preset release" >&2; exit 2; }
done
for cmd in hyperfine strace /usr/bin/time; do
  command -v "$cmd" >/dev/null || { echo "missing $cmd (apt-get install hyperfine strace time)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/velmext-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
for kind in game large huge small voc adpcm adpcm3 adpcm2 hugevoc hugeadpcm; do
  mkdir -p "$work/$kind"
  "$maker" "$kind" "$work/$kind/ARCHIVE"
done
mkdir -p "$work/copy"

echo "machine: $(nproc) CPUs, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(uname -sr), $(df -T "$work" | awk 'NR==2 {print $2}') in $work"
echo "tool: $tool; $rounds rounds (5 for 4.26 GB), pauses of $pause s; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"

# mean_of, spread and alternate: two commands timed in alternating rounds.
source bench/alternate.sh

# The copy baseline for an archive: one file as large as all its outputs.
copy_source() {
  local bytes
  bytes=$("$tool" --list "$work/$1/ARCHIVE" /1 | sed -n 's/^total: .* entries*, \([0-9]*\) bytes.*/\1/p')
  head -c "$bytes" /dev/zero | tr '\0' 'x' >"$work/copy/$1"
  echo "$bytes"
}

against_cp() {
  local row=$1 kind=$2 count=$3 bytes
  bytes=$(copy_source "$kind")
  echo "$row $kind: $(awk -v b="$bytes" 'BEGIN {printf "%.1f MB", b / 1e6}') of outputs from a $(( $(stat -c %s "$work/$kind/ARCHIVE") / 1000000 )) MB archive"
  local waits=(0)
  [ "$pause" = 0 ] || waits+=("$pause")
  for wait in "${waits[@]}"; do
    local state="back to back"
    [ "$wait" = 0 ] || state="after $wait s pauses"
    alternate "$row $kind, $state," 0.75 velmext "rm -f $work/$kind/*.wav $work/copy/target; sync" \
      "cd $work/$kind && $tool ARCHIVE /1 >/dev/null" \
      cp "rm -f $work/$kind/*.wav $work/copy/target; sync" "cp $work/copy/$kind $work/copy/target" "$count" 1 "$wait"
  done
  rm -f "$work/$kind"/*.wav "$work/copy/target" "$work/copy/$kind"
}

against_cp "(a)" game "$rounds"
against_cp "(a)" large "$rounds"
against_cp "(a)" huge "$(( rounds < 5 ? rounds : 5 ))"

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {printf "%.1f MiB", $2 / 1024}'; }
echo "peak resident memory: (a) 1 GiB $(cd "$work/large" && peak "$tool" ARCHIVE /1), (b) $(cd "$work/small" && peak "$tool" ARCHIVE /1), (c) with --decode $(cd "$work/voc" && peak "$tool" --decode ARCHIVE /1)   (target at most 16 MiB)"
rm -f "$work"/large/*.wav "$work"/small/*.wav "$work"/voc/*.wav
echo "peak resident memory with --decode of one 16 MiB entry: 8-bit PCM $(cd "$work/hugevoc" && peak "$tool" --decode -e 1 ARCHIVE /1), 4-bit ADPCM $(cd "$work/hugeadpcm" && peak "$tool" --decode -e 1 ARCHIVE /1); --list --decode of the 254: $(peak "$tool" --list --decode "$work/hugeadpcm/ARCHIVE")   (target at most 8 MiB)"
rm -f "$work"/huge*/*.wav

count_calls() {
  (cd "$work/small" && strace -c -f -o "$work/strace.txt" "$tool" ARCHIVE /1 >/dev/null)
  awk '$NF == "total" {print $(NF - 2)}' "$work/strace.txt"
}
rm -f "$work"/small/*.wav
fresh=$(count_calls)
again=$(count_calls)
echo "(b) system calls per output file: $(awk -v n="$fresh" 'BEGIN {printf "%.1f", n / 254}') new outputs, $(awk -v n="$again" 'BEGIN {printf "%.1f", n / 254}') replacing outputs (whole run: $fresh, $again; target at most 10)"

echo "(c) the layout of (a) 1 GiB, each entry a Creative Voice File of 8-bit PCM: --decode against the same run without it"
alternate "(c)" 1.5 "--decode" "rm -f $work/voc/*.wav; sync" "cd $work/voc && $tool --decode ARCHIVE /1 >/dev/null" \
  "as stored" "rm -f $work/voc/*.wav; sync" "cd $work/voc && $tool ARCHIVE /1 >/dev/null"

echo "(d) 254 outputs of 4 KiB: --sync (a flush of each output, and of their directory once) against the same run without it"
alternate "(d)" "" "--sync" "rm -f $work/small/*.wav; sync" "cd $work/small && $tool --sync ARCHIVE /1 >/dev/null" \
  "without" "rm -f $work/small/*.wav; sync" "cd $work/small && $tool ARCHIVE /1 >/dev/null"

# (e) per output byte: the decoded run's time over its bytes, against the
# stored run's over its own.
output_bytes() { (cd "$work/$1" && rm -f ./*.wav && $tool $2 ARCHIVE /1 >/dev/null && cat ./*.wav | wc -c && rm -f ./*.wav); }
for kind in adpcm adpcm3 adpcm2; do
  decoded=$(output_bytes "$kind" --decode)
  stored=$(output_bytes "$kind" "")
  factor=$(awk -v d="$decoded" -v s="$stored" 'BEGIN {printf "%.6f", s / d}')
  echo "(e) 254 entries of 64 KiB of Creative ADPCM ($kind; decoded $decoded bytes, stored $stored): --decode against the same run without it, per output byte"
  alternate "(e) $kind per output byte:" "$([ "$kind" = adpcm ] && echo 1.5)" "--decode" "rm -f $work/$kind/*.wav; sync" \
    "cd $work/$kind && $tool --decode ARCHIVE /1 >/dev/null" \
    "as stored" "rm -f $work/$kind/*.wav; sync" "cd $work/$kind && $tool ARCHIVE /1 >/dev/null" "$rounds" "$factor"
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

#!/usr/bin/env bash
# Measures velmext against a plain copy of the same number of bytes.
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
mkdir -p "$work/large" "$work/small" "$work/copy"
"$maker" large "$work/large/LARGE"
"$maker" small "$work/small/SMALL"

# The copy baseline: one file as large as all outputs of (a) together.
total=$((254 * (44 + 4227858)))
head -c "$total" /dev/zero | tr '\0' 'x' > "$work/copy/source"

echo "machine: $(nproc) CPUs, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(uname -sr), $(df -T "$work" | awk 'NR==2 {print $2}') in $work"
echo "(a) $((total / 1048576)) MiB of outputs from a $(( $(stat -c %s "$work/large/LARGE") / 1048576 )) MiB archive; $rounds alternating rounds"

mean_of() { sed -n 's/.*"mean": *\([0-9.eE+-]*\).*/\1/p' "$1" | head -n 1; }

# Alternate the two commands so that both see the same state of the machine.
ratios=()
for ((i = 1; i <= rounds; i++)); do
  hyperfine --runs 1 --style none --export-json "$work/tool.json" \
    --prepare "rm -f $work/large/*.wav; sync" "cd $work/large && $tool LARGE /1 >/dev/null" >/dev/null
  hyperfine --runs 1 --style none --export-json "$work/cp.json" \
    --prepare "rm -f $work/copy/target; sync" "cp $work/copy/source $work/copy/target" >/dev/null
  t_tool=$(mean_of "$work/tool.json")
  t_cp=$(mean_of "$work/cp.json")
  ratio=$(awk -v a="$t_tool" -v b="$t_cp" 'BEGIN {printf "%.3f", a / b}')
  ratios+=("$ratio")
  printf '  round %d: velmext %.3f s, cp %.3f s, ratio %s\n' "$i" "$t_tool" "$t_cp" "$ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
echo "(a) median wall time velmext / cp: $median   (target at most 1.25)"

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {printf "%.1f MiB", $2 / 1024}'; }
rm -f "$work"/large/*.wav "$work"/small/*.wav
echo "peak resident memory: (a) $(cd "$work/large" && peak "$tool" LARGE /1), (b) $(cd "$work/small" && peak "$tool" SMALL /1)   (target at most 16 MiB)"

count_calls() {
  (cd "$work/small" && strace -c -f -o "$work/strace.txt" "$tool" SMALL /1 >/dev/null)
  awk '$NF == "total" {print $(NF - 2)}' "$work/strace.txt"
}
rm -f "$work"/small/*.wav
fresh=$(count_calls)
again=$(count_calls)
echo "(b) system calls per output file: $(awk -v n="$fresh" 'BEGIN {printf "%.1f", n / 254}') new outputs, $(awk -v n="$again" 'BEGIN {printf "%.1f", n / 254}') replacing outputs (whole run: $fresh, $again; target at most 10)"

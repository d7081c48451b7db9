#!/usr/bin/env bash
# Measures the job of a whole game folder, each archive in its suggested
# format and the folders kept below one output directory, over 1,000 small
# archives (copies of the demo archive in 10 folders): one run over them all
# against a run per archive, 1,000 processes.
# Usage: bash bench/folder.sh [ROUNDS]   (after a release build in build/)
# Needs: hyperfine.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
tool=$PWD/build/velmext
demo=$PWD/examples/demo.velm
[ -x "$tool" ] || { echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "missing hyperfine (apt-get install hyperfine)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velmext-folder-XXXXXX")
trap 'rm -rf "$work"' EXIT
for folder in $(seq -w 0 9); do
  mkdir -p "$work/game/Speech$folder"
  for n in $(seq -w 0 99); do cp "$demo" "$work/game/Speech$folder/TALK$n.VLM"; done
done
echo "machine: $(nproc) CPUs, $(uname -sr); 1000 archives of $(stat -c %s "$demo") bytes, 4 entries each; $rounds alternating rounds"

mean_of() { sed -n 's/.*"mean": *\([0-9.eE+-]*\).*/\1/p' "$1" | head -n 1; }
one="cd $work && $tool -q -f auto -o out --parents game/*/*.VLM"
each="cd $work && for a in game/*/*.VLM; do $tool -q -f auto -o out --parents \"\$a\"; done"
ratios=()
for ((i = 1; i <= rounds; i++)); do
  hyperfine --runs 1 --style none --export-json "$work/one.json" --prepare "rm -rf $work/out" "$one" >/dev/null
  hyperfine --runs 1 --style none --export-json "$work/each.json" --prepare "rm -rf $work/out" "$each" >/dev/null
  t1=$(mean_of "$work/one.json")
  t2=$(mean_of "$work/each.json")
  ratio=$(awk -v a="$t2" -v b="$t1" 'BEGIN {printf "%.2f", a / b}')
  ratios+=("$ratio")
  printf '  round %d: one process %.3f s, 1000 processes %.3f s, ratio %s\n' "$i" "$t1" "$t2" "$ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
echo "median wall time 1000 processes / one process: $median"
find "$work/out" -name '*.wav' | wc -l | awk '{print "outputs of the last run: " $1}'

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

source bench/alternate.sh
one="cd $work && $tool -q -f auto -o out --parents game/*/*.VLM"
each="cd $work && for a in game/*/*.VLM; do $tool -q -f auto -o out --parents \"\$a\"; done"
alternate "folder:" "" "1000 processes" "rm -rf $work/out" "$each" "one process" "rm -rf $work/out" "$one"
find "$work/out" -name '*.wav' | wc -l | awk '{print "outputs of the last run: " $1}'

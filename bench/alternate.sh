# Shared by the benchmark scripts, sourced with `rounds` (how many) and
# `work` (a scratch directory) set.

mean_of() { sed -n 's/.*"mean": *\([0-9.eE+-]*\).*/\1/p' "$1" | head -n 1; }

# Times two commands in alternating rounds, so that both see the same state
# of the machine, and prints each round and the median ratio first / second.
# Usage: alternate ROW TARGET NAME1 PREPARE1 COMMAND1 NAME2 PREPARE2 COMMAND2
# (an empty TARGET: a cost measured, with none to meet)
alternate() {
  local row=$1 target=$2 name1=$3 prepare1=$4 command1=$5 name2=$6 prepare2=$7 command2=$8
  local ratios=() i t1 t2 ratio median
  for ((i = 1; i <= rounds; i++)); do
    hyperfine --runs 1 --style none --export-json "$work/one.json" --prepare "$prepare1" "$command1" >/dev/null
    hyperfine --runs 1 --style none --export-json "$work/two.json" --prepare "$prepare2" "$command2" >/dev/null
    t1=$(mean_of "$work/one.json")
    t2=$(mean_of "$work/two.json")
    ratio=$(awk -v a="$t1" -v b="$t2" 'BEGIN {printf "%.3f", a / b}')
    ratios+=("$ratio")
    printf '  round %d: %s %.3f s, %s %.3f s, ratio %s\n' "$i" "$name1" "$t1" "$name2" "$t2" "$ratio"
  done
  median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
  if [ -n "$target" ]; then
    echo "$row median wall time $name1 / $name2: $median   (target at most $target)"
  else
    echo "$row median wall time $name1 / $name2: $median"
  fi
}

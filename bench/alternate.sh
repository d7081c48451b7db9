# Shared by the benchmark scripts, sourced with `rounds` (how many) and
# `work` (a scratch directory) set.

mean_of() { sed -n 's/.*"mean": *\([0-9.eE+-]*\).*/\1/p' "$1" | head -n 1; }

# "min M, median M, max M" of the numbers on standard input.
spread() {
  sort -g | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
    printf "min %.2f, median %.2f, max %.2f", v[1], m, v[NR]}'
}

# Times two commands in alternating rounds, so that both see the same state
# of the machine, and prints each round and the ratios first / second (min,
# median, max). ROUNDS replaces `rounds`; a FACTOR scales each ratio (to a
# cost per byte, say); with a PAUSE, each run waits that many seconds after
# its preparation, so that the system takes back the memory it freed.
# Usage: alternate ROW TARGET NAME1 PREPARE1 COMMAND1 NAME2 PREPARE2 COMMAND2 [ROUNDS] [FACTOR] [PAUSE]
# (an empty TARGET: a cost measured, with none to meet)
alternate() {
  local row=$1 target=$2 name1=$3 prepare1=$4 command1=$5 name2=$6 prepare2=$7 command2=$8
  local count=${9:-$rounds} factor=${10:-1} wait=${11:-0} ratios=() i t1 t2 ratio
  for ((i = 1; i <= count; i++)); do
    hyperfine --runs 1 --style none --export-json "$work/one.json" --prepare "$prepare1; sleep $wait" "$command1" >/dev/null
    hyperfine --runs 1 --style none --export-json "$work/two.json" --prepare "$prepare2; sleep $wait" "$command2" >/dev/null
    t1=$(mean_of "$work/one.json")
    t2=$(mean_of "$work/two.json")
    ratio=$(awk -v a="$t1" -v b="$t2" -v f="$factor" 'BEGIN {printf "%.3f", a / b * f}')
    ratios+=("$ratio")
    printf '  round %d (load %s): %s %.3f s, %s %.3f s, ratio %s\n' "$i" "$(cut -d' ' -f1 /proc/loadavg)" \
      "$name1" "$t1" "$name2" "$t2" "$ratio"
  done
  echo "$row $name1 / $name2: $(printf '%s\n' "${ratios[@]}" | spread)${target:+   (target: median at most $target)}"
}

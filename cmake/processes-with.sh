#!/bin/sh
# Lists the processes whose environment holds NAME=VALUE, one "PID COMMAND"
# a line (with --pids, the PID alone): the processes of one Wine prefix (WINEPREFIX=DIR), or of one test
# run (the variable scripts/test.sh exports). Leaves out itself and the
# process PID that asks (by default its parent) with all that process's
# ancestors, such as a shell that exported the variable. Processes of other
# users, whose environment cannot be read, are none of ours.
#
#   processes-with.sh [--pids] NAME=VALUE [PID]
set -eu
pids_only=0
if [ "$1" = --pids ]; then
  pids_only=1
  shift
fi
wanted=$1
pid=${2:-$PPID}
skipped=" $$ "
while [ -n "$pid" ] && [ "$pid" != 0 ]; do
  skipped="$skipped$pid "
  pid=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f2)
done
for dir in /proc/[0-9]*; do
  pid=${dir#/proc/}
  case $skipped in *" $pid "*) continue ;; esac
  if ! grep -qzxF -e "$wanted" "$dir/environ" 2>/dev/null; then
    continue
  elif [ "$pids_only" = 1 ]; then
    echo "$pid"
  else
    printf '%s %s\n' "$pid" "$(tr '\0' ' ' <"$dir/cmdline" 2>/dev/null | cut -c1-200)"
  fi
done

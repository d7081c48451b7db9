#!/bin/sh
# Runs a Windows program under Wine: the emulator of the Windows cross build
# and the launcher of the end-to-end tests against velmext.exe.
#
#   wine-run.sh [--prefix DIR] [--retry-unstarted] PROGRAM [ARGUMENT...]
#   wine-run.sh [--prefix DIR] --stop
#   wine-run.sh [--prefix DIR] --check
#
# The prefix is DIR, or $WINEPREFIX, made absolute (Wine takes no other).
# Its first use sets it up (wineboot -i) and starts a Wine server that
# stays, then runs one warm-up program with no pipes: the processes Wine
# starts in the background inherit the standard handles of the program they
# start with, and would otherwise hold a test's pipes open after its program
# ends. `--stop` ends that server and every process of the prefix, and
# waits for them; `--check` fails, naming them, while any is left.
#
# Under load Wine now and then fails to start a program at all: it ends
# with a failing status before the program has written anything. With
# --retry-unstarted, for programs that always write to their standard
# output and read no input (test programs), such a run is tried up to three
# times; their output is held until the run ends.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
action=run
retry=0
while [ $# -gt 0 ]; do
  case $1 in
    --prefix) WINEPREFIX=$2 && shift 2 ;;
    --retry-unstarted) retry=1 && shift ;;
    --stop | --check) action=$1 && shift ;;
    *) break ;;
  esac
done
: "${WINEPREFIX:?wine-run.sh needs --prefix DIR or WINEPREFIX}"
case $WINEPREFIX in
  /*) ;;
  *) WINEPREFIX=$PWD/$WINEPREFIX ;;
esac
WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX WINEDEBUG

# The processes of this prefix, but this script ([--pids]).
prefix_processes() {
  env -u WINEPREFIX "$here/processes-with.sh" "$@" "WINEPREFIX=$WINEPREFIX" $$
}

case $action in
  --stop)
    # A prefix whose directory is gone can no longer be named to its
    # server: its processes are then ended by their environment.
    if [ -d "$WINEPREFIX" ]; then
      wineserver -k || true  # fails, saying nothing, when no server runs
      rm -f "$WINEPREFIX/.velmext-server"
    fi
    # Those that outlive their server get TERM, then KILL.
    for signal in - - - - - TERM - - - - - KILL - - - - -; do
      left=$(prefix_processes --pids)
      [ -n "$left" ] || exit 0
      # shellcheck disable=SC2086 # one PID a word
      [ "$signal" = - ] || kill -s "$signal" $left 2>/dev/null || true
      sleep 0.2
    done
    ;;
esac
case $action in
  --stop | --check)
    left=$(prefix_processes)
    [ -n "$left" ] || exit 0
    echo "wine-run.sh: processes of $WINEPREFIX are still running:" >&2
    echo "$left" >&2
    exit 1
    ;;
esac

mkdir -p "$WINEPREFIX"
exec 9>"$WINEPREFIX/.velmext-lock"
flock 9
server=$(cat "$WINEPREFIX/.velmext-server" 2>/dev/null || true)
if [ -z "$server" ] || ! kill -0 "$server" 2>/dev/null; then
  # No server of ours: end any other (one that a plain `wine` started),
  # then start one that stays. It, the prefix's setup and the warm-up run
  # in sessions of their own, so that no Ctrl+C or hangup of the terminal
  # a test program runs on reaches them.
  wineserver -k 2>/dev/null || true
  setsid wineserver -f -p </dev/null >/dev/null 2>&1 9>&- &
  echo $! >"$WINEPREFIX/.velmext-server"
  [ -f "$WINEPREFIX/system.reg" ] || setsid -w wineboot -i </dev/null >/dev/null 2>&1 9>&-
  setsid -w wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
fi
exec 9>&-
[ "$retry" = 1 ] || exec wine "$@"

held=$(mktemp -d)
trap 'rm -rf "$held"' EXIT
for try in 1 2 3; do
  status=0
  wine "$@" </dev/null >"$held/out" 2>"$held/err" || status=$?
  [ "$status" != 0 ] && [ ! -s "$held/out" ] && [ "$try" != 3 ] || break
  echo "wine-run.sh: Wine ended $1 with status $status before it wrote anything; trying again" >&2
done
cat "$held/out"
cat "$held/err" >&2
exit "$status"

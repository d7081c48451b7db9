#!/bin/sh
# Runs a Windows program under Wine: the emulator of the Windows cross build
# and the launcher of the end-to-end tests against velmext.exe.
#
#   wine-run.sh [--prefix DIR] PROGRAM [ARGUMENT...]
#   wine-run.sh [--prefix DIR] --stop
#
# The prefix is DIR, or $WINEPREFIX. Its first use sets it up (wineboot -i)
# and starts a Wine server that stays, then runs one warm-up program with
# no pipes: the processes Wine starts in the background inherit the
# standard handles of the program they start with, and would otherwise
# hold a test's pipes open after its program ends. `--stop` ends that
# server.
set -eu
if [ "${1:-}" = --prefix ]; then
  WINEPREFIX=$2
  shift 2
fi
: "${WINEPREFIX:?wine-run.sh needs --prefix DIR or WINEPREFIX}"
WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX WINEDEBUG
mkdir -p "$WINEPREFIX"

if [ "${1:-}" = --stop ]; then
  wineserver -k 2>/dev/null || true
  rm -f "$WINEPREFIX/.velmext-server"
  exit 0
fi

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
exec wine "$@"

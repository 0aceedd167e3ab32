#!/usr/bin/env bash
# with-display.sh COMMAND...: runs COMMAND with an X display. When DISPLAY is
# not set, starts a private Xvfb for the duration of the command, and stops
# the Wine server that used it before stopping Xvfb. Passes the exit code on.
set -uo pipefail
if [[ -n ${DISPLAY:-} ]]; then exec "$@"; fi
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"

size=${LUMARIN_SCREEN:-1600x1200x24}
for n in $(seq 90 190); do
  [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
  Xvfb ":$n" -screen 0 "$size" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.05; done
  if kill -0 "$xvfb_pid" 2>/dev/null; then
    export DISPLAY=":$n"
    "$@"
    rc=$?
    wineserver -k >/dev/null 2>&1
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    exit $rc
  fi
done
echo "with-display: could not start Xvfb" >&2
exit 125

#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix; ctest
# uses it as the emulator of the Windows build. Without an X display it runs
# inside its own Xvfb (with-display.sh). The program's exit code is passed on.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [[ -z ${DISPLAY:-} ]]; then exec "$here/with-display.sh" "$here/wine-run.sh" "$@"; fi
source "$here/wine-env.sh"
"$here/wine-prefix.sh" || exit 125
exec wine "$@"

#!/usr/bin/env bash
# Builds Lumarin for Windows (installing what is missing) and opens the
# bundled sample image in it under Wine. Without an X display it runs in a
# private Xvfb, takes a screenshot after a few seconds into
# build/screenshots/run-sample.png, and closes the program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
"$root/scripts/install-deps.sh"
cmake --preset windows >/dev/null
cmake --build --preset windows
"$root/scripts/wine-prefix.sh"
source "$root/scripts/wine-env.sh"
sample=$root/samples/sample.bmp
app=$root/build/windows/app/Lumarin.exe

if [[ ! -f $app ]]; then
  # Until the window exists: the file's details from the batch tool.
  exec "$root/scripts/wine-run.sh" "$root/build/windows/cli/lumarin-batch.exe" info "$(winepath -w "$sample" 2>/dev/null)"
fi

if [[ -n ${DISPLAY:-} ]]; then
  exec wine "$app" "$(winepath -w "$sample" 2>/dev/null)"
fi

shot=$root/build/screenshots/run-sample.png
mkdir -p "$(dirname "$shot")"
"$root/scripts/with-display.sh" bash -c '
  wine "$1" "$(winepath -w "$2" 2>/dev/null)" & pid=$!
  for _ in $(seq 100); do xdotool search --name "^Lumarin" >/dev/null 2>&1 && break; sleep 0.1; done
  sleep 2
  import -window root "$3"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null
  true' _ "$app" "$sample" "$shot"
echo "screenshot: $shot"

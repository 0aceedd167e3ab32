#!/usr/bin/env bash
# Runs every test of the project, installing what is missing first:
#   native    unit tests of the portable layers (host g++)
#   sanitize  the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   windows   the Windows build's tests (portable layers and window) under Wine
#   fuzz      the BMP decoder's fuzz target for a bounded time (LUMARIN_FUZZ_SECONDS, 60)
#   bench     the benchmarks on a small image, so that they keep building and running
#   e2e       the real program under Wine in Xvfb, driven by keyboard and mouse
# Usage: test-all.sh [STEP...]   (default: all steps, in this order)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

steps=("$@")
((${#steps[@]})) || steps=(native sanitize windows fuzz bench e2e)

"$root/scripts/install-deps.sh"

build() {  # build PRESET
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

for step in "${steps[@]}"; do
  echo "=== $step ==="
  case $step in
    native | sanitize)
      build "$step"
      ctest --preset "$step"
      ;;
    windows)
      build windows
      "$root/scripts/wine-prefix.sh"
      "$root/scripts/with-display.sh" ctest --preset windows
      ;;
    fuzz)
      build fuzz
      "$root/scripts/run-fuzz.sh" "${LUMARIN_FUZZ_SECONDS:-60}"
      ;;
    bench)
      build native
      "$root/scripts/run-bench.sh" --smoke
      ;;
    e2e)
      build native
      build windows
      "$root/scripts/wine-prefix.sh"
      # Run through bash: a clone keeps the mode git recorded, and a script
      # committed without its executable bit must not be skipped in silence.
      if [[ -f $root/tests/e2e/run.sh ]]; then bash "$root/tests/e2e/run.sh"; else echo "no end-to-end tests yet"; fi
      ;;
    *)
      echo "test-all: unknown step '$step'" >&2
      exit 3
      ;;
  esac
done
echo "=== all steps passed: ${steps[*]} ==="

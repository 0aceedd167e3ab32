#!/usr/bin/env bash
# Runs every test of the project, installing what is missing first:
#   format    every C++ file as clang-format writes it (.clang-format)
#   native    unit tests of the portable layers (host g++)
#   sanitize  the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   windows   the Windows build's tests (portable layers and window) under Wine
#   fuzz      the BMP decoder's fuzz target for a bounded time (LUMARIN_FUZZ_SECONDS, 60)
#   bench     the benchmarks on a small image, so that they keep building and running
#   e2e       the real program under Wine in Xvfb, driven by keyboard and mouse
#   package   the release zip, unpacked into a fresh Wine prefix and started
#   cluster   the README's "Many machines" examples: GNU parallel, a Kubernetes
#             Indexed Job's command, a Slurm job array on a one-node Slurm
# Usage: test-all.sh [STEP...]   (default: all steps, in this order)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

steps=("$@")
((${#steps[@]})) || steps=(format native sanitize windows fuzz bench e2e package cluster)

"$root/scripts/install-deps.sh"

build() {  # build PRESET
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

for step in "${steps[@]}"; do
  echo "=== $step ==="
  case $step in
    format)
      "$root/scripts/check-format.sh"
      ;;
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
      # The executable bit of run.sh, as git records it, switches the step on.
      if [[ -x $root/tests/e2e/run.sh ]]; then
        "$root/tests/e2e/run.sh"
      elif [[ -f $root/tests/e2e/run.sh ]]; then
        echo "end-to-end tests not enabled: tests/e2e/run.sh is not executable (git update-index --chmod=+x)"
      else
        echo "no end-to-end tests yet"
      fi
      ;;
    package)
      build windows
      "$root/scripts/test-package.sh"
      ;;
    cluster)
      build native
      "$root/tests/cluster/run.sh"
      ;;
    *)
      echo "test-all: unknown step '$step'" >&2
      exit 3
      ;;
  esac
done
echo "=== all steps passed: ${steps[*]} ==="

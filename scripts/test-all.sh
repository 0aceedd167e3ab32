#!/usr/bin/env bash
# Runs every test of the project, installing what is missing first:
#   format    every C++ file as clang-format writes it (.clang-format)
#   native    unit tests of the portable layers (host g++)
#   python    the Python package: a fresh venv in build/python-venv, the package
#             installed as the README says, its pytest against lumarin-batch
#   sanitize  the native tests under AddressSanitizer and UndefinedBehaviorSanitizer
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
((${#steps[@]})) || steps=(format native python sanitize windows fuzz bench e2e package cluster)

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
    python)
      build native
      # Debian's python3, for which Debian's numpy, Dask and zarr are installed.
      venv=$root/build/python-venv
      rm -rf "$venv"
      /usr/bin/python3 -m venv --system-site-packages "$venv"
      "$venv/bin/python" -m pip install --quiet --no-build-isolation "$root/python"
      # From the build tree, so that the checkout's python/lumarin (which has
      # no compiled part) is not the one imported.
      (cd "$root/build" && LUMARIN_BATCH="$root/build/native/cli/lumarin-batch" \
        "$venv/bin/python" -m pytest -q -p no:cacheprovider "$root/python/tests")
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

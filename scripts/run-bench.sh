#!/usr/bin/env bash
# run-bench.sh [--smoke] [BENCHMARK ARGS...]: runs the benchmarks of the
# native build and prints their tables. --smoke runs them once on a small
# image, so that CI keeps them building and running; the figures are for
# people to read and are never asserted.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mapfile -t benches < <(find "$root/build/native/bench" -maxdepth 1 -type f -name '*bench*' -perm -u+x 2>/dev/null | sort)
if ((${#benches[@]} == 0)); then
  echo "run-bench: no benchmarks built yet"
  exit 0
fi
args=("$@")
if [[ ${1:-} == --smoke ]]; then
  args=("${@:2}")
  export LUMARIN_BENCH_SIZE=${LUMARIN_BENCH_SIZE:-256}
  args+=(--benchmark_min_time=0.01)
fi
for bench in "${benches[@]}"; do
  "$bench" "${args[@]}"
done
# lumarin-batch over a folder of files, timed as whole processes (full size:
# against ImageMagick and an OpenCV process pool, which it installs).
if [[ ${1:-} == --smoke ]]; then
  bash "$root/bench/batch_bench.sh" --smoke
else
  bash "$root/bench/batch_bench.sh"
fi

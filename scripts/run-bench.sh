#!/usr/bin/env bash
# run-bench.sh [--smoke] [BENCHMARK ARGS...]: runs the benchmarks of the
# native build and prints their tables: the Google Benchmark programs (the
# arguments go to them) and then the convert benchmark, lumarin-batch against
# OpenCV as whole processes. --smoke runs them once on a small image, so that
# CI keeps them building and running; the figures are for people to read and
# are never asserted.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
convert=$root/build/native/bench/lumarin_convert_bench
mapfile -t benches < <(find "$root/build/native/bench" -maxdepth 1 -type f -name '*bench*' -perm -u+x \
  ! -name "$(basename "$convert")" 2>/dev/null | sort)
if ((${#benches[@]} == 0)) && [[ ! -x $convert ]]; then
  echo "run-bench: no benchmarks built yet"
  exit 0
fi
args=("$@")
convert_args=()
if [[ ${1:-} == --smoke ]]; then
  args=("${@:2}")
  export LUMARIN_BENCH_SIZE=${LUMARIN_BENCH_SIZE:-256}
  args+=(--benchmark_min_time=0.01)
  convert_args=(--runs 1 --warmup 0)
fi
# The transform's peers at full size (bench/fft_peers_bench.py; the smoke run
# times those that are there).
[[ ${1:-} == --smoke ]] || "$root/scripts/install-deps.sh" python3-numpy python3-scipy python3-opencv python3-pyfftw
for bench in "${benches[@]}"; do
  "$bench" "${args[@]}"
done
if [[ -x $convert ]]; then
  "$convert" "${convert_args[@]}"
fi

# lumarin-batch over a folder of files, timed as whole processes (full size:
# against ImageMagick and an OpenCV process pool, which it installs).
if [[ ${1:-} == --smoke ]]; then
  bash "$root/bench/batch_bench.sh" --smoke
else
  bash "$root/bench/batch_bench.sh"
fi

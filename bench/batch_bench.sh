#!/usr/bin/env bash
# batch_bench.sh [--smoke]: lumarin-batch apply over many files, timed as whole
# processes side by side in one run. A folder of generated 24-bit BMP files
# (64 of 2000 x 1500 pixels) goes through the 3 x 3 median with the default
# number of workers and with -j 1, and through the same median by
#   (a) ImageMagick: mogrify -path OUT -statistic median 3x3
#   (b) OpenCV imread, medianBlur(3), imwrite in a pool of one process per
#       logical processor (opencv_median_pool.py beside this script).
# The full run installs imagemagick and python3-opencv when they are missing;
# --smoke (CI) times 4 small files through lumarin-batch only, once, so that
# the script keeps working. Each figure is the median wall time of the rounds
# (mogrify, which takes about a second a file, runs one round), once as the
# command's own wall time and once until a sync after it returns: lumarin-batch
# flushes every output to disk before it renames it into place, the others
# leave theirs in the page cache. The files lie
# under build/batch-bench, or under LUMARIN_BATCH_BENCH_DIR (a RAM disk such
# as /dev/shm takes the disk out of the figures). Figures are printed, never
# asserted.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
batch=$root/build/native/cli/lumarin-batch
python=/usr/bin/python3  # Debian's, which has python3-opencv; PATH may list another first

smoke=false
[[ ${1:-} == --smoke ]] && smoke=true
if $smoke; then
  count=4 width=200 height=150 rounds=1
else
  count=64 width=2000 height=1500 rounds=${LUMARIN_BATCH_BENCH_ROUNDS:-5}
fi
[[ -x $batch ]] || { echo "batch_bench: $batch is not built"; exit 1; }

$smoke || "$root/scripts/install-deps.sh" imagemagick python3-opencv

work=${LUMARIN_BATCH_BENCH_DIR:-$root/build/batch-bench}
rm -rf "$work"
mkdir -p "$work/in"
trap 'rm -rf "$work"' EXIT
# Random pixels, the same on every run: the median's cost does not depend on them.
"$python" - "$work/in" "$count" "$width" "$height" <<'PY'
import random, struct, sys
folder, count, width, height = sys.argv[1], *map(int, sys.argv[2:])
stride = (width * 3 + 3) // 4 * 4
size = stride * height
header = b"BM" + struct.pack("<IHHI", 54 + size, 0, 0, 54) + struct.pack(
    "<IiiHHIIiiII", 40, width, height, 1, 24, 0, size, 2835, 2835, 0, 0)
for i in range(count):
    with open(f"{folder}/photo{i:03d}.bmp", "wb") as out:
        out.write(header + random.Random(i).randbytes(size))
PY

names=() commands=() only_once=()
add() {  # add NAME ONCE COMMAND...
  names+=("$1")
  only_once+=("$2")
  shift 2
  commands+=("$(printf '%q ' "$@")")
}
add "lumarin-batch -j default" false "$batch" apply -o "$work/out" median -- "$work/in"
add "lumarin-batch -j 1" false "$batch" apply -o "$work/out" -j 1 median -- "$work/in"
if ! $smoke; then
  add "OpenCV process pool" false "$python" "$root/bench/opencv_median_pool.py" "$work/in" "$work/out"
  add "ImageMagick mogrify" true mogrify -path "$work/out" -statistic median 3x3 "$work"/in/*.bmp
fi

declare -A times durable
for ((round = 0; round < rounds; round++)); do
  for i in "${!names[@]}"; do
    if ((round > 0)) && [[ ${only_once[i]} == true ]]; then continue; fi
    rm -rf "$work/out"
    mkdir -p "$work/out"
    sync  # what the previous command wrote is not flushed on this one's time
    start=$(date +%s%N)
    eval "${commands[i]}" >/dev/null 2>&1 || { echo "batch_bench: ${names[i]} failed"; exit 1; }
    end=$(date +%s%N)
    sync
    synced=$(date +%s%N)
    times[$i]+="$(((end - start) / 1000)) "
    durable[$i]+="$(((synced - start) / 1000)) "
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
echo "many files: $count BMP files of $width x $height, 3 x 3 median, $(nproc) logical processors, folder on $(df --output=fstype "$work" | tail -1)"
declare -A seconds on_disk
for i in "${!names[@]}"; do
  seconds[$i]=$(echo "${times[$i]}" | median)
  on_disk[$i]=$(echo "${durable[$i]}" | median)
done
echo "  command                      wall s   wall s until synced to disk   rounds"
for i in "${!names[@]}"; do
  printf '  %-26s %8.3f %12.3f %26d\n' "${names[i]}" \
    "$(awk -v us="${seconds[$i]}" 'BEGIN {print us / 1e6}')" \
    "$(awk -v us="${on_disk[$i]}" 'BEGIN {print us / 1e6}')" "$(echo "${times[$i]}" | wc -w)"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
echo "  speed-up from -j 1 to the default: $(ratio "${seconds[1]}" "${seconds[0]}") x" \
  "(until synced: $(ratio "${on_disk[1]}" "${on_disk[0]}") x)"
if ! $smoke; then
  echo "  lumarin-batch / OpenCV pool: $(ratio "${seconds[0]}" "${seconds[2]}")" \
    "(until synced: $(ratio "${on_disk[0]}" "${on_disk[2]}")); goal: at most 1.0"
  echo "  lumarin-batch / mogrify:     $(ratio "${seconds[0]}" "${seconds[3]}")" \
    "(until synced: $(ratio "${on_disk[0]}" "${on_disk[3]}")); goal: at most 0.05"
fi

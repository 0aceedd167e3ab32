#!/usr/bin/env bash
# batch_bench.sh [--smoke]: lumarin-batch apply over many files, timed as whole
# processes side by side in one run. A folder of generated 24-bit BMP files
# (64 of 2000 x 1500 pixels) goes through the 3 x 3 median by
#   lumarin-batch with the default number of workers, with --fsync, and -j 1;
#   (a) OpenCV imread, medianBlur(3), imwrite in a pool of one process per
#       logical processor (opencv_median_pool.py beside this script), timed
#       by its own clock from the pool's start (the interpreter's start and
#       imports left out), and as a whole process;
#   (b) libvips: vips rank IN OUT 3 3 4 for each file, one process a file, by
#       GNU parallel with one slot per logical processor (libvips reads and
#       writes BMP through ImageMagick, which is not its own speed);
#   (c) ImageMagick: mogrify -path OUT -statistic median 3x3.
# Every tool writes into a fresh output folder in every round: replacing
# existing files makes ext4 flush them at the rename, which would hide what a
# flush costs. The full run installs imagemagick, python3-opencv,
# libvips-tools and parallel when they are missing; --smoke (CI) times 4 small
# files through lumarin-batch only, once, so that the script keeps working.
# Each figure is the median of the rounds (mogrify, about a second a file,
# runs one round), once as the command's own wall time and once until a sync
# after it returns: by default lumarin-batch, like the others, leaves its
# outputs to the system's writeback; with --fsync they are on the disk when
# it returns. The files lie under build/batch-bench, or under
# LUMARIN_BATCH_BENCH_DIR (a RAM disk such as /dev/shm takes the disk out of
# the figures). Figures are printed, never asserted.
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

$smoke || "$root/scripts/install-deps.sh" imagemagick python3-opencv libvips-tools parallel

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

# Each command is a bash snippet with OUT for its fresh output folder; one
# that prints a number of seconds on standard output is also timed by it.
names=() commands=() only_once=()
add() {  # add NAME ONCE SNIPPET
  names+=("$1")
  only_once+=("$2")
  commands+=("$3")
}
q() { printf '%q' "$1"; }
add "lumarin-batch (default)" false "$(q "$batch") apply -o \"\$OUT\" median -- $(q "$work/in") >/dev/null"
add "lumarin-batch --fsync" false "$(q "$batch") apply -o \"\$OUT\" --fsync median -- $(q "$work/in") >/dev/null"
add "lumarin-batch -j 1" false "$(q "$batch") apply -o \"\$OUT\" -j 1 median -- $(q "$work/in") >/dev/null"
if ! $smoke; then
  add "OpenCV process pool" false "$(q "$python") $(q "$root/bench/opencv_median_pool.py") $(q "$work/in") \"\$OUT\""
  add "libvips (GNU parallel)" false "parallel -j $(nproc) vips rank {} \"\$OUT\"/{/} 3 3 4 ::: $(q "$work/in")/*.bmp"
  add "ImageMagick mogrify" true "mogrify -path \"\$OUT\" -statistic median 3x3 $(q "$work/in")/*.bmp"
fi

declare -A times durable own
for ((round = 0; round < rounds; round++)); do
  for i in "${!names[@]}"; do
    if ((round > 0)) && [[ ${only_once[i]} == true ]]; then continue; fi
    OUT=$work/out-$round-$i
    mkdir -p "$OUT"
    sync  # what the previous command wrote is not flushed on this one's time
    start=$(date +%s%N)
    printed=$(OUT=$OUT HOME=$work bash -c "${commands[i]}" 2>/dev/null </dev/null) ||
      { echo "batch_bench: ${names[i]} failed"; exit 1; }
    end=$(date +%s%N)
    sync
    synced=$(date +%s%N)
    made=$(find "$OUT" -type f | wc -l)
    ((made == count)) || { echo "batch_bench: ${names[i]} wrote $made files, not $count"; exit 1; }
    rm -rf "$OUT"
    times[$i]+="$(((end - start) / 1000)) "
    durable[$i]+="$(((synced - start) / 1000)) "
    [[ $printed =~ ^[0-9.]+$ ]] && own[$i]+="$(awk -v s="$printed" 'BEGIN {printf "%d", s * 1e6}') "
  done
done

median() { tr ' ' '\n' | grep . | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
seconds_of() { awk -v us="$1" 'BEGIN {printf "%.3f", us / 1e6}'; }
echo "many files: $count BMP files of $width x $height, 3 x 3 median, $(nproc) logical processors, folder on $(df --output=fstype "$work" | tail -1)"
declare -A seconds on_disk
for i in "${!names[@]}"; do
  seconds[$i]=$(echo "${times[$i]}" | median)
  on_disk[$i]=$(echo "${durable[$i]}" | median)
done
echo "  command                      wall s   until synced   own clock s   rounds"
for i in "${!names[@]}"; do
  clock=-
  [[ -n ${own[$i]:-} ]] && clock=$(seconds_of "$(echo "${own[$i]}" | median)")
  printf '  %-26s %8s %14s %13s %8d\n' "${names[i]}" "$(seconds_of "${seconds[$i]}")" \
    "$(seconds_of "${on_disk[$i]}")" "$clock" "$(echo "${times[$i]}" | wc -w)"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
echo "  --fsync / default:           $(ratio "${seconds[1]}" "${seconds[0]}"); goal: at most 1.5"
echo "  speed-up from -j 1 to the default: $(ratio "${seconds[2]}" "${seconds[0]}") x" \
  "(until synced: $(ratio "${on_disk[2]}" "${on_disk[0]}") x)"
if ! $smoke; then
  pool=$(echo "${own[3]}" | median)
  echo "  default / OpenCV pool (its own clock): $(ratio "${seconds[0]}" "$pool")" \
    "(whole process: $(ratio "${seconds[0]}" "${seconds[3]}")); goal: at most 0.8"
  echo "  default / libvips:           $(ratio "${seconds[0]}" "${seconds[4]}")"
  echo "  default / mogrify:           $(ratio "${seconds[0]}" "${seconds[5]}")"
fi

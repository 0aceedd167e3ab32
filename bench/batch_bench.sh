#!/usr/bin/env bash
# batch_bench.sh [--smoke]: lumarin-batch apply over many files, timed as whole
# processes side by side in one run, in two races over the same generated
# pictures (64 of 2000 x 1500 pixels, random):
# The median, on the pictures as 24-bit BMP files: the 3 x 3 median by
#   lumarin-batch with the default number of workers, with --fsync, and -j 1;
#   (a) OpenCV imread, medianBlur(3), imwrite in a pool of one process per
#       logical processor (opencv_median_pool.py beside this script), timed
#       by its own clock from the pool's start (the interpreter's start and
#       imports left out), and as a whole process;
#   (b) libvips: vips rank IN OUT 3 3 4 for each file, one process a file, by
#       GNU parallel with one slot per logical processor (libvips reads and
#       writes BMP through ImageMagick, which is not its own speed);
#   (c) ImageMagick: mogrify -path OUT -statistic median 3x3.
# The resize, on the same pictures as uncompressed RGB TIFF files (one strip,
# as Pillow writes them), to a quarter of the size with Lanczos and written as
# JPEG at quality 90 by
#   lumarin-batch apply --format jpg --quality 90 resize=25%,lanczos with the
#       default number of workers, and -j 1;
#   libvips: vips resize IN.tif OUT.jpg[Q=90] 0.25 --kernel lanczos3 for each
#       file, by GNU parallel with one slot per logical processor.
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
mkdir -p "$work/in" "$work/tif"
trap 'rm -rf "$work"' EXIT
# Random pixels, the same on every run: the median's cost does not depend on
# them. The TIFF files hold the same pictures, written by Pillow.
"$python" - "$work/in" "$work/tif" "$count" "$width" "$height" <<'PY'
import random, struct, sys
from PIL import Image
folder, tif, count, width, height = *sys.argv[1:3], *map(int, sys.argv[3:])
stride = (width * 3 + 3) // 4 * 4
size = stride * height
header = b"BM" + struct.pack("<IHHI", 54 + size, 0, 0, 54) + struct.pack(
    "<IiiHHIIiiII", 40, width, height, 1, 24, 0, size, 2835, 2835, 0, 0)
for i in range(count):
    with open(f"{folder}/photo{i:03d}.bmp", "wb") as out:
        out.write(header + random.Random(i).randbytes(size))
    with Image.open(f"{folder}/photo{i:03d}.bmp") as picture:
        picture.save(f"{tif}/photo{i:03d}.tif", compression=None)
PY

# Each command is a bash snippet with OUT for its fresh output folder; one
# that prints a number of seconds on standard output is also timed by it.
# Each is in one race, median or resize; its index is kept under its key.
names=() commands=() only_once=() races=()
declare -A index
add() {  # add KEY RACE NAME ONCE SNIPPET
  index[$1]=${#names[@]}
  races+=("$2")
  names+=("$3")
  only_once+=("$4")
  commands+=("$5")
}
q() { printf '%q' "$1"; }
median_in=$(q "$work/in") resize_in=$(q "$work/tif")
resize_op="--format jpg --quality 90 resize=25%,lanczos"
add default median "lumarin-batch (default)" false "$(q "$batch") apply -o \"\$OUT\" median -- $median_in >/dev/null"
add fsync median "lumarin-batch --fsync" false "$(q "$batch") apply -o \"\$OUT\" --fsync median -- $median_in >/dev/null"
add one median "lumarin-batch -j 1" false "$(q "$batch") apply -o \"\$OUT\" -j 1 median -- $median_in >/dev/null"
if ! $smoke; then
  add pool median "OpenCV process pool" false "$(q "$python") $(q "$root/bench/opencv_median_pool.py") $median_in \"\$OUT\""
  add vips median "libvips (GNU parallel)" false "parallel -j $(nproc) vips rank {} \"\$OUT\"/{/} 3 3 4 ::: $median_in/*.bmp"
  add mogrify median "ImageMagick mogrify" true "mogrify -path \"\$OUT\" -statistic median 3x3 $median_in/*.bmp"
fi
add resize resize "lumarin-batch (default)" false "$(q "$batch") apply -o \"\$OUT\" $resize_op -- $resize_in >/dev/null"
add resize_one resize "lumarin-batch -j 1" false "$(q "$batch") apply -o \"\$OUT\" -j 1 $resize_op -- $resize_in >/dev/null"
if ! $smoke; then
  add vips_resize resize "libvips (GNU parallel)" false "parallel -j $(nproc) vips resize {} \"\$OUT\"/{/.}.jpg[Q=90] 0.25 --kernel lanczos3 ::: $resize_in/*.tif"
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
declare -A seconds on_disk
for i in "${!names[@]}"; do
  seconds[$i]=$(echo "${times[$i]}" | median)
  on_disk[$i]=$(echo "${durable[$i]}" | median)
done
table() {  # table RACE: one line for each command of the race
  echo "  command                      wall s   until synced   own clock s   rounds"
  for i in "${!names[@]}"; do
    [[ ${races[i]} == "$1" ]] || continue
    clock=-
    [[ -n ${own[$i]:-} ]] && clock=$(seconds_of "$(echo "${own[$i]}" | median)")
    printf '  %-26s %8s %14s %13s %8d\n' "${names[i]}" "$(seconds_of "${seconds[$i]}")" \
      "$(seconds_of "${on_disk[$i]}")" "$clock" "$(echo "${times[$i]}" | wc -w)"
  done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
s_of() { echo "${seconds[${index[$1]}]}"; }
machine="$(nproc) logical processors, folder on $(df --output=fstype "$work" | tail -1)"
echo "many files: $count BMP files of $width x $height, 3 x 3 median, $machine"
table median
echo "  --fsync / default:           $(ratio "$(s_of fsync)" "$(s_of default)"); goal: at most 1.5"
echo "  speed-up from -j 1 to the default: $(ratio "$(s_of one)" "$(s_of default)") x" \
  "(until synced: $(ratio "${on_disk[${index[one]}]}" "${on_disk[${index[default]}]}") x)"
if ! $smoke; then
  pool=$(echo "${own[${index[pool]}]}" | median)
  echo "  default / OpenCV pool (its own clock): $(ratio "$(s_of default)" "$pool")" \
    "(whole process: $(ratio "$(s_of default)" "$(s_of pool)")); goal: at most 0.8"
  echo "  default / libvips:           $(ratio "$(s_of default)" "$(s_of vips)")"
  echo "  default / mogrify:           $(ratio "$(s_of default)" "$(s_of mogrify)")"
fi
echo "many files: $count TIFF files of $width x $height, resize=25%,lanczos to JPEG at quality 90, $machine"
table resize
echo "  speed-up from -j 1 to the default: $(ratio "$(s_of resize_one)" "$(s_of resize)") x"
if ! $smoke; then
  echo "  lumarin-batch / libvips:     $(ratio "$(s_of resize)" "$(s_of vips_resize)"); goal: at most 1.0" \
    "(until synced: $(ratio "${on_disk[${index[resize]}]}" "${on_disk[${index[vips_resize]}]}"))"
fi

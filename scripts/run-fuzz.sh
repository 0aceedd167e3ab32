#!/usr/bin/env bash
# run-fuzz.sh SECONDS: runs every fuzz target of the fuzz build for SECONDS in
# all, shared equally, seeded with the BMP test files and the codec fixtures. Any crash, leak or sanitizer report
# fails the run (libFuzzer exits non-zero and leaves the input beside it), and
# so does any single allocation over 512 MB: with the targets' lowered pixel
# limit no input needs a tenth of that, so a large allocation is memory that
# a file claimed without holding it (the hostile fixtures are among the seeds).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
mapfile -t targets < <(find "$root/build/fuzz/fuzz" -maxdepth 1 -type f -name '*_fuzzer' -perm -u+x | sort)
if ((${#targets[@]} == 0)); then
  echo "run-fuzz: no fuzz targets built" >&2
  exit 1
fi
# Leaks of Debian's libraries themselves (not of Lumarin's calls) are listed there.
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
share=$((seconds / ${#targets[@]}))
((share > 0)) || share=1
for target in "${targets[@]}"; do
  name=$(basename "$target")
  corpus=$root/build/fuzz/corpus/$name
  artifacts=$root/build/fuzz/artifacts/$name/
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  [[ -d $root/fuzz/seeds/$name ]] && seeds+=("$root/fuzz/seeds/$name")
  [[ -d $root/../shared/bmpsuite ]] && seeds+=("$root/../shared/bmpsuite/g" "$root/../shared/bmpsuite/q" "$root/../shared/bmpsuite/b")
  seeds+=("$root/samples")
  [[ -d $root/tests/fixtures/formats ]] && seeds+=("$root/tests/fixtures/formats")
  echo "fuzzing $name for ${share}s"
  "$target" -max_total_time="$share" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus" "${seeds[@]}"
done

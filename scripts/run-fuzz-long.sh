#!/usr/bin/env bash
# run-fuzz-long.sh [MINUTES]: builds the fuzz preset and runs every fuzz
# target for MINUTES each (10 unless told), with the same limits as the CI
# step (-malloc_limit_mb=512, so that a file that makes a decoder ask for far
# more than its picture needs fails the run even when the pages are never
# touched). Not part of CI: run it before a release, or after changing a
# decoder, so that such findings show up before a user's file does. Each
# target's corpus grows in build/fuzz/corpus/ from run to run; a finding is
# left in build/fuzz/artifacts/TARGET/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
minutes=${1:-10}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${LUMARIN_FUZZ_JOBS:-6}"
count=$(find "$root/build/fuzz/fuzz" -maxdepth 1 -type f -name '*_fuzzer' -perm -u+x | wc -l)
# run-fuzz.sh shares its time equally between the targets.
exec "$root/scripts/run-fuzz.sh" $((minutes * 60 * count))

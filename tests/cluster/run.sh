#!/usr/bin/env bash
# The README's "Many machines" examples, run as written: GNU parallel with
# local slots, the Kubernetes Indexed Job's command as its pods run it, and
# the Slurm job array on a one-node Slurm started for the test.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
for test in parallel kubernetes slurm; do
  echo "--- $test"
  bash "$here/${test}_test.sh"
done

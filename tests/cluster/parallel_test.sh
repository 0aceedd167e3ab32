#!/usr/bin/env bash
# The README's GNU parallel example, with its hosts replaced by slots on this
# machine (":"): 40 inputs in 8 shards, then the same command again, which
# skips them all.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d -t lumarin-parallel.XXXXXX)
trap 'rm -rf "$work"' EXIT
make_inputs "$work" 40
example gnu-parallel >"$work/example.sh"
grep -q '^hosts=' "$work/example.sh" || { echo "cluster: no hosts= line in the example" >&2; exit 1; }
sed -i 's|^hosts=.*|hosts=4/:|' "$work/example.sh"
tasks=$(sed -n 's/^tasks=//p' "$work/example.sh")

cd "$work"
# HOME: GNU parallel keeps its state there; not the user's.
run() { HOME=$work PATH=$batch_dir:$PATH bash "$work/example.sh" </dev/null; }
run
check_run "$work" "$tasks" done
rm -rf reports
run
check_run "$work" "$tasks" skipped

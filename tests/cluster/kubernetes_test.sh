#!/usr/bin/env bash
# The README's Kubernetes Indexed Job without Kubernetes: its container's
# command, taken from the manifest, run as each of its pods would run it
# (JOB_COMPLETION_INDEX from 0 to completions - 1, in the shared volume's
# folder, with the command's own sh), one after another in a shuffled order.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

work=$(mktemp -d -t lumarin-indexed-job.XXXXXX)
trap 'rm -rf "$work"' EXIT
make_inputs "$work" 40
example kubernetes-indexed-job >"$work/job.yaml"
# completions, the command and its one argument, as lines.
mapfile -t job < <(python3 - "$work/job.yaml" <<'PY'
import sys, yaml
job = yaml.safe_load(open(sys.argv[1]))
body = job["spec"]
assert body["completionMode"] == "Indexed", body
container = body["template"]["spec"]["containers"][0]
print(body["completions"])
print(container["workingDir"])
print(" ".join(container["command"]))
print(container["args"][0])
PY
)
completions=${job[0]} command=${job[2]} script=${job[3]}
[[ $command == "/bin/sh -c" ]] || { echo "cluster: the pod's command is '$command'" >&2; exit 1; }
cd "$work"  # stands for the volume at ${job[1]}
for index in $(seq 0 $((completions - 1)) | shuf); do
  JOB_COMPLETION_INDEX=$index PATH=$batch_dir:$PATH /bin/sh -c "$script"
done
check_run "$work" "$completions" done

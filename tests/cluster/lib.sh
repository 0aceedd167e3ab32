# Shared by the cluster tests (sourced): the README's examples, small inputs,
# and the check that a sharded run did every input once.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
batch_dir=$root/build/native/cli
[[ -x $batch_dir/lumarin-batch ]] || { echo "cluster: $batch_dir/lumarin-batch is not built" >&2; exit 1; }

# example NAME: the code block after "<!-- example: NAME -->" in README.md, so
# that the tests run the README's own commands.
example() {
  awk -v name="$1" '
    $0 == "<!-- example: " name " -->" { found = 1; next }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }' "$root/README.md"
}

# make_inputs FOLDER COUNT: COUNT small BMP files under FOLDER/photos (names
# with spaces and Japanese among them) and FOLDER/inputs.txt listing them by
# paths relative to FOLDER.
make_inputs() {
  python3 - "$1" "$2" <<'PY'
import os, random, struct, sys
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(f"{folder}/photos", exist_ok=True)
width, height = 48, 32
stride = (width * 3 + 3) // 4 * 4
size = stride * height
header = b"BM" + struct.pack("<IHHI", 54 + size, 0, 0, 54) + struct.pack(
    "<IiiHHIIiiII", 40, width, height, 1, 24, 0, size, 2835, 2835, 0, 0)
names = [f"photos/{'写真 ' if i % 3 == 0 else 'p'}{i:03d}.bmp" for i in range(count)]
random.Random(count).shuffle(names)  # the list's order is not the shards' order
for i, name in enumerate(names):
    with open(f"{folder}/{name}", "wb") as out:
        out.write(header + random.Random(i).randbytes(size))
with open(f"{folder}/inputs.txt", "w", encoding="utf-8") as out:
    out.write("".join(name + "\n" for name in names))
PY
}

# check_run FOLDER TASKS STATUS: every input of FOLDER/inputs.txt has its
# output in FOLDER/out once, nothing else is there, and the TASKS reports
# under FOLDER/reports name every input exactly once, each with STATUS.
check_run() {
  python3 - "$@" <<'PY'
import glob, json, os, sys
folder, tasks, status = sys.argv[1], int(sys.argv[2]), sys.argv[3]
inputs = [line for line in open(f"{folder}/inputs.txt", encoding="utf-8").read().split("\n") if line]
expected = sorted(os.path.basename(name) for name in inputs)
outputs = sorted(os.listdir(f"{folder}/out"))
assert outputs == expected, f"outputs {outputs} are not {expected}"
reports = sorted(glob.glob(f"{folder}/reports/task-*.jsonl"))
assert len(reports) == tasks, f"{len(reports)} reports, not {tasks}: {reports}"
seen = []
for report in reports:
    text = open(report, encoding="utf-8").read()
    assert text.endswith("\n"), f"{report} ends in a partial line"
    for line in text.splitlines():
        entry = json.loads(line)
        assert entry["status"] == status, f"{report}: {line}"
        assert os.path.isfile(os.path.join(folder, entry["output"])), f"{report}: {line}"
        if status == "done":
            assert (entry["width"], entry["height"]) == (48, 32), line
        seen.append(entry["input"])
assert sorted(seen) == sorted(inputs), f"the reports name {sorted(seen)}"
print(f"cluster: {len(inputs)} inputs in {tasks} tasks, each {status} once")
PY
}

"""A picture that memory cannot hold raises MemoryError, and the interpreter
goes on: run in a child interpreter whose address space is capped a little
above what it holds, so that the planes of the result cannot be allocated."""
import subprocess
import sys
import textwrap

CHILD = textwrap.dedent("""
    import resource
    import numpy as np
    import lumarin

    small = np.arange(64 * 64 * 3, dtype=np.uint8).reshape(64, 64, 3)
    expected = lumarin.apply(small, "invert")
    with open("/proc/self/status") as status:
        held = next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmSize:"))
    resource.setrlimit(resource.RLIMIT_AS, (held + 256 * 2**20, resource.RLIM_INFINITY))
    # On the calling thread, on the watching worker (progress), and on the
    # pool's threads (a picture of many bands); 16000 x 16000 pixels need
    # 768 MiB of planes.
    cases = [
        (small, {}),
        (small, {"progress": lambda fraction: None}),
        (np.zeros((2048, 2048, 3), np.uint8), {"threads": 4}),
    ]
    for picture, options in cases:
        try:
            lumarin.apply(picture, "median", "resize=16000,16000", **options)
            print("no error")
        except MemoryError:
            print("MemoryError")
    print("same" if np.array_equal(lumarin.apply(small, "invert"), expected) else "differs")
""")


def test_a_result_that_cannot_be_allocated_raises_memory_error_and_the_interpreter_goes_on():
    child = subprocess.run([sys.executable, "-c", CHILD], capture_output=True, text=True,
                           timeout=120)
    assert child.returncode == 0, child.stderr
    assert child.stdout.splitlines() == [
        "MemoryError", "MemoryError", "MemoryError", "same"], child.stdout + child.stderr

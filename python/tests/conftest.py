"""Shared fixtures: the native lumarin-batch to compare with, and pictures."""
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

# The messages follow lumarin-batch's language rule; the tests read them in
# English whatever the machine's locale (the module reads this at import).
os.environ["LUMARIN_LANG"] = "en"

ROOT = Path(__file__).resolve().parents[2]
FIXTURES = ROOT / "tests" / "fixtures" / "formats"


@pytest.fixture(scope="session")
def batch():
    """Runs the native lumarin-batch with the arguments given; returns the process."""
    path = Path(os.environ.get("LUMARIN_BATCH", ROOT / "build" / "native" / "cli" / "lumarin-batch"))
    if not path.is_file():
        pytest.fail(f"lumarin-batch not built at {path} (cmake --build --preset native)")

    def run(*args):
        return subprocess.run([str(path), *map(str, args)], capture_output=True, text=True)

    return run


def random_picture(height, width, seed, channels=3):
    shape = (height, width) if channels == 0 else (height, width, channels)
    return np.random.default_rng(seed).integers(0, 256, shape, dtype=np.uint8)


@pytest.fixture(scope="session")
def picture():
    """An odd-sized picture with smooth parts and noise, so that thresholds,
    filters and equalization all have something to do."""
    h, w = 97, 131
    y, x = np.mgrid[0:h, 0:w]
    smooth = np.stack([x * 255 // w, y * 255 // h, (x + y) * 255 // (w + h)], axis=-1)
    noise = random_picture(h, w, 1).astype(np.int32) // 4
    return np.clip(smooth + noise - 32, 0, 255).astype(np.uint8)

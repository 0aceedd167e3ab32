"""lumarin-batch profile against scikit-image's profile_line.

Usage: skimage_profile_check.py LUMARIN_BATCH WORK_DIR

Writes a random picture as a BMP, asks lumarin-batch for the profiles of
lines across it (horizontal, vertical, steep, reversed, a single point, ends
on every edge), and compares each CSV line with profile_line(plane as
float, src, dst, linewidth=1, order=1) per plane and on the NTSC gray plane:
the same number of points, the same places (numpy.linspace), the same values
to the 3 decimals printed. Exits 1 on the first difference.
"""
import os
import subprocess
import sys

import numpy as np
from PIL import Image
from skimage.measure import profile_line


def main():
    batch, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    rng = np.random.default_rng(28)
    height, width = 19, 27
    rgb = rng.integers(0, 256, size=(height, width, 3), dtype=np.uint8)
    path = os.path.join(work, "profile.bmp")
    Image.fromarray(rgb, "RGB").save(path)
    wide = rgb.astype(np.int64)
    gray = (299 * wide[..., 0] + 587 * wide[..., 1] + 114 * wide[..., 2]) // 1000
    planes = [rgb[..., c].astype(float) for c in range(3)] + [gray.astype(float)]

    lines = [(0, 0, 26, 0), (3, 18, 3, 0), (0, 0, 26, 18), (26, 18, 0, 0), (5, 2, 9, 17),
             (20, 1, 1, 13), (7, 7, 7, 7), (26, 0, 26, 18), (0, 18, 26, 18), (0, 9, 26, 10)]
    failures = 0
    for x1, y1, x2, y2 in lines:
        text = subprocess.run([batch, "profile", path, f"{x1},{y1},{x2},{y2}"], check=True,
                              capture_output=True, text=True).stdout
        rows = text.splitlines()
        if rows[0] != "i,x,y,R,G,B,Gray":
            print(f"line {x1},{y1},{x2},{y2}: header {rows[0]!r}")
            return 1
        values = np.array([[float(v) for v in row.split(",")] for row in rows[1:]])
        expected = [profile_line(p, (y1, x1), (y2, x2), linewidth=1, order=1) for p in planes]
        count = len(expected[0])
        xs = np.linspace(x1, x2, count)
        ys = np.linspace(y1, y2, count)
        if len(values) != count:
            print(f"line {x1},{y1},{x2},{y2}: {len(values)} points, skimage {count}")
            failures += 1
            continue
        want = np.column_stack([np.arange(count), xs, ys] + expected)
        worst = np.max(np.abs(values - want))
        # Printed with 3 decimals: half a unit of the last place, and a hair more.
        if worst > 0.0005 + 1e-9:
            print(f"line {x1},{y1},{x2},{y2}: differs by {worst}")
            failures += 1
    print(f"{len(lines) - failures} of {len(lines)} lines as profile_line gives them")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

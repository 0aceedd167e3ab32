"""Times Pillow's Image.resize for lumarin_geometry_bench, in the same run.

Usage: pillow_resize_bench.py SIZE REPEATS. Makes a random SIZE x SIZE RGB
picture and prints one line per case, "pillow/FILTER/PERCENT MS", the median
of REPEATS calls of resize in milliseconds (Pillow resizes on one thread).
"""
import os
import statistics
import sys
import time

from PIL import Image

FILTERS = {
    "nearest": Image.NEAREST,
    "box": Image.BOX,
    "bilinear": Image.BILINEAR,
    "bicubic": Image.BICUBIC,
    "lanczos": Image.LANCZOS,
}


def main(size, repeats):
    image = Image.frombytes("RGB", (size, size), os.urandom(size * size * 3))
    for percent in (50, 33, 200):
        side = max(1, int(size * percent / 100 + 0.5))
        for name, resample in FILTERS.items():
            image.resize((side, side), resample)  # warm-up
            times = []
            for _ in range(repeats):
                start = time.perf_counter()
                image.resize((side, side), resample)
                times.append((time.perf_counter() - start) * 1000)
            print(f"pillow/{name}/{percent} {statistics.median(times):.3f}", flush=True)


if __name__ == "__main__":
    main(int(sys.argv[1]), int(sys.argv[2]))

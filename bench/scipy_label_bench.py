"""scipy.ndimage.label with find_objects on the objects benchmark's picture.

Usage: scipy_label_bench.py RAW WIDTH HEIGHT ROUNDS

RAW holds the picture's bytes, rows from the top (0 ground, 255 objects).
Prints one line: the median milliseconds of label (8-connectivity) plus
find_objects over ROUNDS rounds, and the number of objects.
"""
import statistics
import sys
import time

import numpy as np
from scipy import ndimage


def main():
    path, width, height, rounds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    picture = np.fromfile(path, dtype=np.uint8).reshape(height, width) > 0
    structure = np.ones((3, 3), dtype=bool)
    times = []
    count = 0
    for _ in range(rounds):
        start = time.perf_counter()
        labels, count = ndimage.label(picture, structure=structure)
        boxes = ndimage.find_objects(labels)
        times.append((time.perf_counter() - start) * 1000)
        assert len(boxes) == count
    print(f"{statistics.median(times):.1f} {count}")


if __name__ == "__main__":
    main()

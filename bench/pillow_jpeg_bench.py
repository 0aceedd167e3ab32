"""Times Pillow's JPEG writing for lumarin_jpeg_write_bench, in the same run.

Usage: pillow_jpeg_bench.py RGB_FILE WIDTH HEIGHT REPEATS. Reads the raw
interleaved RGB bytes of the benchmark's picture, and prints one line, the
median in milliseconds of REPEATS saves into memory at quality 90 with the
colour at full resolution (subsampling=0), after one warm-up save.
"""
import io
import statistics
import sys
import time

from PIL import Image


def main(path, width, height, repeats):
    with open(path, "rb") as raw:
        image = Image.frombytes("RGB", (width, height), raw.read())
    times = []
    for i in range(repeats + 1):
        out = io.BytesIO()
        start = time.perf_counter()
        image.save(out, "JPEG", quality=90, subsampling=0)
        if i > 0:
            times.append((time.perf_counter() - start) * 1000)
    print(f"{statistics.median(times):.3f} {len(out.getvalue())}", flush=True)


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]))

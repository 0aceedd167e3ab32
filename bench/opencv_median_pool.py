#!/usr/bin/python3
# opencv_median_pool.py IN_DIR OUT_DIR: the reference of the many-files
# benchmark. Every .bmp file of IN_DIR through OpenCV's imread, medianBlur(3)
# and imwrite into OUT_DIR, in a process pool of one worker per logical
# processor, each worker with one OpenCV thread, as lumarin-batch's workers.
# Prints the seconds from the pool's start to the last file written, by its
# own clock: the interpreter's start and imports are not the pool's work.
import multiprocessing
import os
import sys
import time

import cv2


def init():
    cv2.setNumThreads(1)


def one(job):
    source, target = job
    cv2.imwrite(target, cv2.medianBlur(cv2.imread(source, cv2.IMREAD_COLOR), 3))


def main():
    in_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    jobs = [(os.path.join(in_dir, name), os.path.join(out_dir, name))
            for name in sorted(os.listdir(in_dir)) if name.lower().endswith(".bmp")]
    start = time.perf_counter()
    with multiprocessing.Pool(os.cpu_count(), initializer=init) as pool:
        pool.map(one, jobs, chunksize=1)
    print(f"{time.perf_counter() - start:.6f}")


if __name__ == "__main__":
    main()

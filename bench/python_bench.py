"""lumarin from Python against the peers that do the same job on the same
numpy array (OpenCV, scipy, Pillow), every side timed from an array to an
array; the cost of one call; two Python threads at once against one; and
lumarin.dask against map_overlap with OpenCV's and scipy's median.

    python bench/python_bench.py [--size 4096] [--repeat 5] [--dask-size 16384]
                                 [--dask-chunk 2048] [--dask-workers 4] [--no-dask]

Prints the median time of each side and lumarin's time over the fastest
peer's (below 1.0: lumarin is faster). Needs python3-opencv, python3-scipy,
python3-pil (scripts/install-deps.sh installs them).
"""
import argparse
import os
import statistics
import tempfile
import threading
import time

import numpy as np

import lumarin


def median_time(fn, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def peers_of(a, threads):
    import cv2
    import scipy.ndimage as ndi
    from PIL import Image

    cv2.setNumThreads(0 if threads is None else threads)
    h, w = a.shape[:2]

    def pil(resample, size):
        return lambda: np.asarray(Image.fromarray(a).resize(size, resample))

    def cv_gray():
        g = cv2.cvtColor(a, cv2.COLOR_RGB2GRAY)
        return cv2.cvtColor(g, cv2.COLOR_GRAY2RGB)

    return [
        ("median", {"cv2.medianBlur(3)": lambda: cv2.medianBlur(a, 3)}),
        ("gauss=2", {
            "cv2.GaussianBlur(13x13, 2)": lambda: cv2.GaussianBlur(a, (13, 13), 2),
            "scipy gaussian_filter(2)": lambda: ndi.gaussian_filter(a, sigma=(2, 2, 0)),
        }),
        ("gray-ntsc", {"cv2.cvtColor gray and back": cv_gray}),
        ("resize=50%,box", {
            "cv2.resize(INTER_AREA)": lambda: cv2.resize(a, (w // 2, h // 2),
                                                         interpolation=cv2.INTER_AREA),
            "Pillow resize(BOX)": pil(Image.BOX, (w // 2, h // 2)),
        }),
        ("resize=25%,lanczos", {"Pillow resize(LANCZOS)": pil(Image.LANCZOS, (w // 4, h // 4))}),
        ("rotate90", {"cv2.rotate(90 clockwise)": lambda: cv2.rotate(a, cv2.ROTATE_90_CLOCKWISE)}),
    ]


def bench_arrays(size, repeat):
    a = np.random.default_rng(1).integers(0, 256, (size, size, 3), dtype=np.uint8)
    for label, threads in (("every thread", None), ("one thread", 1)):
        print(f"\n{size} x {size} RGB, {label} (median of {repeat}, ms)")
        print(f"{'step':22} {'lumarin':>9}  {'fastest peer':34} {'peer':>9}  ratio")
        for step, peers in peers_of(a, threads):
            ours = median_time(lambda: lumarin.apply(a, step, threads=threads), repeat)
            timed = {name: median_time(fn, repeat) for name, fn in peers.items()}
            best = min(timed, key=timed.get)
            print(f"{step:22} {ours * 1e3:9.2f}  {best:34} {timed[best] * 1e3:9.2f}  "
                  f"{ours / timed[best]:.2f}")
            for name, t in timed.items():
                if name != best:
                    print(f"{'':22} {'':9}  {name:34} {t * 1e3:9.2f}  {ours / t:.2f}")

    one = np.zeros((1, 1, 3), np.uint8)
    calls = 20000
    start = time.perf_counter()
    for _ in range(calls):
        lumarin.apply(one, "invert")
    print(f"\none call on 1 x 1: {(time.perf_counter() - start) / calls * 1e6:.2f} us")

    arrays = [a.copy(), a.copy()]

    def run(i):
        lumarin.apply(arrays[i], "median", "gauss=2", threads=1)

    single = min(median_time(lambda: run(0), 1) for _ in range(3))

    def both():
        workers = [threading.Thread(target=run, args=(i,)) for i in range(2)]
        for t in workers:
            t.start()
        for t in workers:
            t.join()

    double = min(median_time(both, 1) for _ in range(3))
    print(f"two Python threads at once: {double * 1e3:.1f} ms, one: {single * 1e3:.1f} ms, "
          f"ratio {double / single:.2f} (goal below 1.6)")


def bench_region():
    import dask.array as da

    import lumarin.dask

    a = np.random.default_rng(3).integers(0, 256, (4096, 4096, 3), dtype=np.uint8)
    d = da.from_array(a, chunks=(1024, 1024, 3))
    whole = median_time(lambda: lumarin.dask.apply(d, "median-r=50").compute(), 3)
    region = median_time(
        lambda: lumarin.dask.apply(d, "median-r=50@region=1000,1000,64,64").compute(), 3)
    print(f"\nDask, 4096 x 4096 in 1024 x 1024 chunks (threads): median-r=50 {whole:.2f} s, "
          f"@region=1000,1000,64,64 {region:.3f} s, ratio {region / whole:.3f} (goal at most 0.33)")


def bench_dask(size, chunk, workers):
    import cv2
    import dask.array as da
    import scipy.ndimage as ndi
    import zarr
    from dask.distributed import Client, LocalCluster

    import lumarin.dask

    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.zarr")
        store = zarr.open(source, mode="w", shape=(size, size, 3), chunks=(chunk, chunk, 3),
                          dtype=np.uint8)
        rng = np.random.default_rng(2)
        for y in range(0, size, chunk):
            store[y:y + chunk] = rng.integers(0, 256, (min(chunk, size - y), size, 3),
                                              dtype=np.uint8)
        sides = {
            "lumarin.dask.apply(median)": lambda z: lumarin.dask.apply(z, "median"),
            "map_overlap cv2.medianBlur": lambda z: z.map_overlap(
                lambda b: cv2.medianBlur(np.ascontiguousarray(b), 3), depth=(1, 1, 0),
                boundary="reflect", dtype=np.uint8),
            "map_overlap scipy median": lambda z: z.map_overlap(
                lambda b: ndi.median_filter(b, size=(3, 3, 1)), depth=(1, 1, 0),
                boundary="reflect", dtype=np.uint8),
        }
        print(f"\nDask: {size} x {size} RGB zarr in {chunk} x {chunk} chunks to zarr, "
              f"LocalCluster of {workers} processes x 2 threads")
        with LocalCluster(n_workers=workers, threads_per_worker=2, memory_limit="640MiB",
                          dashboard_address=None) as cluster, Client(cluster):
            times = {}
            for k, (name, make) in enumerate(sides.items()):
                target = os.path.join(folder, f"out{k}.zarr")
                start = time.perf_counter()
                make(da.from_zarr(source)).to_zarr(target, overwrite=True)
                times[name] = time.perf_counter() - start
        ours = times["lumarin.dask.apply(median)"]
        for name, t in times.items():
            print(f"  {name:30} {t:8.2f} s  lumarin / this {ours / t:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--size", type=int, default=4096)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--dask-size", type=int, default=16384)
    parser.add_argument("--dask-chunk", type=int, default=2048)
    parser.add_argument("--dask-workers", type=int, default=4)
    parser.add_argument("--no-dask", action="store_true")
    args = parser.parse_args()
    print(f"lumarin {lumarin.__version__}, {os.cpu_count()} logical processors")
    bench_arrays(args.size, args.repeat)
    if not args.no_dask:
        bench_region()
        bench_dask(args.dask_size, args.dask_chunk, args.dask_workers)


if __name__ == "__main__":
    main()

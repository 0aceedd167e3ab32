"""The transform's peers for lumarin_fft_bench, timed in one run beside it.

Usage: fft_peers_bench.py REPEATS [--quick] WxH [WxH ...]. --quick leaves out
pyfftw on every thread, whose threads only wait on a small plane. For each size, the forward
transform of one real float64 plane (the same random values for every
peer, made from seed 1) to its half spectrum: numpy.fft.rfft2 (and fft2, the
full spectrum), scipy.fft.rfft2 with workers=1 and workers=-1, cv2.dft with
one thread and the default threads (real input to OpenCV's packed half
spectrum), and pyfftw's FFTW with FFTW_ESTIMATE and FFTW_MEASURE, one thread
and every thread (planning not timed; MEASURE's planning stops after 60 s).
Then lowpass=30 (gauss) on a picture
of the first size's RGB planes with scipy.fft on every thread, from uint8
planes to rounded, clamped uint8 planes. Prints "name<TAB>WxH<TAB>ms" lines,
the median of REPEATS runs each (one run where a single run took over 5 s);
a peer that is not installed prints "name<TAB>WxH<TAB>-".
"""
import os
import sys
import time

import numpy as np


QUICK = False
PLANNING_SECONDS = 60.0


def timed(call, repeats):
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        call()
        times.append((time.perf_counter() - start) * 1000)
        if times[-1] > 5000:
            break
    return sorted(times)[len(times) // 2]


def report(name, size, ms):
    line = f"{name}\t{size}\t{'-' if ms is None else f'{ms:.2f}'}"
    print(line, flush=True)
    print("fft_peers_bench: " + line, file=sys.stderr, flush=True)


def transforms(plane, size, repeats):
    threads = os.cpu_count() or 1
    report("numpy.fft.rfft2", size, timed(lambda: np.fft.rfft2(plane), repeats))
    report("numpy.fft.fft2", size, timed(lambda: np.fft.fft2(plane), repeats))
    try:
        import scipy.fft
        report("scipy.fft.rfft2 workers=1", size,
               timed(lambda: scipy.fft.rfft2(plane, workers=1), repeats))
        report("scipy.fft.rfft2 workers=-1", size,
               timed(lambda: scipy.fft.rfft2(plane, workers=-1), repeats))
    except ImportError:
        report("scipy.fft.rfft2 workers=1", size, None)
        report("scipy.fft.rfft2 workers=-1", size, None)
    try:
        import cv2
        cv2.setNumThreads(1)
        report("cv2.dft 1 thread", size, timed(lambda: cv2.dft(plane), repeats))
        cv2.setNumThreads(-1)
        report("cv2.dft default threads", size, timed(lambda: cv2.dft(plane), repeats))
    except ImportError:
        report("cv2.dft 1 thread", size, None)
        report("cv2.dft default threads", size, None)
    try:
        import pyfftw
        for effort in ("FFTW_ESTIMATE", "FFTW_MEASURE"):
            for count, label in ((1, "1 thread"), (threads, "every thread")):
                if QUICK and count > 1:
                    continue
                source = pyfftw.empty_aligned(plane.shape, dtype="float64")
                source[:] = plane
                # MEASURE times candidate plans; on a busy machine with every
                # thread that can take many minutes, so planning stops after
                # PLANNING_SECONDS with the best plan found so far.
                half = pyfftw.empty_aligned((plane.shape[0], plane.shape[1] // 2 + 1),
                                            dtype="complex128")
                plan = pyfftw.FFTW(source, half, axes=(0, 1), flags=(effort,), threads=count,
                                   planning_timelimit=PLANNING_SECONDS)
                report(f"pyfftw {effort} {label}", size, timed(plan, repeats))
    except ImportError:
        for effort in ("FFTW_ESTIMATE", "FFTW_MEASURE"):
            for label in ("1 thread", "every thread"):
                report(f"pyfftw {effort} {label}", size, None)


def lowpass(planes, size, repeats):
    try:
        import scipy.fft
    except ImportError:
        report("scipy.fft lowpass=30 workers=-1", size, None)
        return
    h, w = planes[0].shape
    fu = np.arange(w // 2 + 1, dtype=float)
    fv = np.array([v if 2 * v < h else v - h for v in range(h)], float)
    r = 30.0

    def run():
        gain = np.exp(-(fu[None, :] ** 2 + fv[:, None] ** 2) / (2 * r * r))
        gain[0, 0] = 1
        out = []
        for plane in planes:
            f = scipy.fft.rfft2(plane.astype(np.float64), workers=-1)
            f *= gain
            back = scipy.fft.irfft2(f, s=plane.shape, workers=-1)
            out.append(np.clip(np.floor(back + 0.5), 0, 255).astype(np.uint8))
        return out

    report("scipy.fft lowpass=30 workers=-1", size, timed(run, repeats))


def main():
    global QUICK
    repeats = int(sys.argv[1])
    args = sys.argv[2:]
    QUICK = "--quick" in args
    sizes = [tuple(int(v) for v in s.split("x")) for s in args if s != "--quick"]
    random = np.random.default_rng(1)
    for w, h in sizes:
        plane = random.random((h, w)) * 255.0
        transforms(plane, f"{w}x{h}", repeats)
    w, h = sizes[0]
    picture = [random.integers(0, 256, (h, w), dtype=np.uint8) for _ in range(3)]
    lowpass(picture, f"{w}x{h}", repeats)


if __name__ == "__main__":
    main()

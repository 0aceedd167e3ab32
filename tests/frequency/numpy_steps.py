"""The frequency steps with numpy's FFT, for frequency_numpy_test.

Usage: numpy_steps.py IN.rgb W H WORD OUT.f64. IN holds the picture's bytes
row by row from the top, R, G, B per pixel; OUT gets the values of the three
planes before rounding, as float64, plane by plane.
"""
import sys

import numpy as np


def low(kind, d, r, order):
    if kind == "ideal":
        return (d <= r).astype(float)
    if kind == "gauss":
        return np.exp(-d * d / (2 * r * r))
    return 1 / (1 + (d / r) ** (2 * order))


def main():
    path, w, h, word, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
    picture = np.fromfile(path, np.uint8).reshape(h, w, 3).astype(np.int64)
    if word == "spectrum":
        gray = (299 * picture[:, :, 0] + 587 * picture[:, :, 1] + 114 * picture[:, :, 2]) // 1000
        s = np.log1p(np.abs(np.fft.fftshift(np.fft.fft2(gray.astype(float)))))
        plane = 255 * s / s.max() if s.max() > 0 else np.zeros_like(s)
        planes = [plane] * 3
    else:
        name, values = word.split("=")
        values = values.split(",")
        radii = 2 if name == "bandpass" else 1
        r = [float(v) for v in values[:radii]]
        kind = values[radii] if len(values) > radii else "gauss"
        order = int(values[radii + 1]) if len(values) > radii + 1 else 2
        fu = np.array([u if 2 * u < w else u - w for u in range(w)], float)
        fv = np.array([v if 2 * v < h else v - h for v in range(h)], float)
        d = np.sqrt(fu[None, :] ** 2 + fv[:, None] ** 2)
        if name == "lowpass":
            gain = low(kind, d, r[0], order)
        elif name == "highpass":
            gain = 1 - low(kind, d, r[0], order)
        else:
            gain = low(kind, d, r[1], order) * (1 - low(kind, d, r[0], order))
        gain[0, 0] = 1
        planes = [np.real(np.fft.ifft2(np.fft.fft2(picture[:, :, c].astype(float)) * gain))
                  for c in range(3)]
    np.stack(planes).astype(np.float64).tofile(out)


if __name__ == "__main__":
    main()

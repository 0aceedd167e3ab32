#!/usr/bin/env python3
"""Draws samples/sample.bmp: a 400 x 300, 24-bit picture made for trying every
operation of Lumarin. It has smooth hue and gray gradients (grayscale, HSV,
gamma, equalization), hard edges and single-pixel lines (edge operators,
median), a fine checkerboard and dots (mean, sharpening), saturated primaries
(colour components, binarization) and a dark, low-contrast corner (histogram).

Usage: make-sample.py [OUTPUT]   (default: samples/sample.bmp beside this script)
"""
import colorsys
import math
import os
import struct
import sys

W, H = 400, 300


def pixel(x, y):
    """Colour of screen pixel (x, y), y counted from the top."""
    # Sky: a hue sweep across the top band, darker toward the horizon.
    if y < 120:
        h = x / W
        v = 1.0 - 0.45 * (y / 120)
        r, g, b = colorsys.hsv_to_rgb(h, 0.85, v)
        col = (r * 255, g * 255, b * 255)
    else:
        # Ground: a green hill over a gray ramp.
        hill = 170 + 25 * math.sin(x / 37.0)
        if y < hill:
            t = (y - 120) / 60
            col = (40 + 30 * t, 150 - 40 * t, 60)
        else:
            gray = 255 * x / (W - 1)
            col = (gray, gray, gray)
    # A sun with a sharp rim.
    dx, dy = x - 320, y - 55
    d = math.hypot(dx, dy)
    if d < 30:
        col = (255, 230 - 2 * d, 40)
    elif d < 32:
        col = (255, 255, 255)
    # Primary squares with hard edges.
    for i, c in enumerate([(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255)]):
        x0 = 20 + i * 45
        if x0 <= x < x0 + 36 and 200 <= y < 236:
            col = c
    # Fine detail: a checkerboard of single pixels and a grid of thin lines.
    if 20 <= x < 84 and 244 <= y < 292:
        col = (255, 255, 255) if (x + y) % 2 else (0, 0, 0)
    if 96 <= x < 176 and 244 <= y < 292:
        col = (30, 30, 120)
        if x % 8 == 0 or y % 8 == 0:
            col = (250, 250, 250)
        if (x - 96) % 16 == 5 and (y - 244) % 16 == 5:
            col = (255, 0, 0)
    # A dark, low-contrast corner.
    if 300 <= x and 240 <= y:
        col = (20 + (x - 300) // 10, 25 + (y - 240) // 8, 30)
    # A diagonal line two pixels wide and one one pixel wide.
    if 190 <= x < 290 and 240 <= y < 295:
        if abs((x - 190) - 2 * (y - 240)) < 2:
            col = (255, 255, 255)
        if (x - 190) == 2 * (y - 240) - 40:
            col = (0, 0, 0)
    return tuple(max(0, min(255, int(v))) for v in col)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "samples", "sample.bmp")
    stride = (W * 3 + 3) // 4 * 4
    rows = []
    for row in range(H):  # BMP rows bottom-up
        y = H - 1 - row
        data = bytearray()
        for x in range(W):
            r, g, b = pixel(x, y)
            data += bytes((b, g, r))
        data += bytes(stride - len(data))
        rows.append(bytes(data))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(out, "wb") as f:
        f.write(header + info + pixels)


if __name__ == "__main__":
    main()

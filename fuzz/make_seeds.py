#!/usr/bin/env python3
"""Writes the fuzz target's own seed files (seeds/bmp_decode_fuzzer/): one
small, valid BMP per depth the reader supports, plus a 124-byte info header,
so that fuzzing starts from structured input even where the BMP test suite
does not lie beside the source tree."""

import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "bmp_decode_fuzzer")


def bmp(width, height, bits, table=b"", info_size=40, row=lambda y: b""):
    stride = {1: (width + 7) // 8, 4: (width + 1) // 2, 8: width, 24: width * 3, 32: width * 4}[bits]
    if bits != 32:
        stride = (stride + 3) // 4 * 4
    pixels = b"".join(row(y).ljust(stride, b"\0")[:stride] for y in range(height))
    extra = b"\0" * (info_size - 40)
    off = 54 + len(extra) + len(table)
    header = struct.pack("<2sIHHI", b"BM", off + len(pixels), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", info_size, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       len(table) // 4, 0)
    return header + info + extra + table + pixels


def palette(n):
    return b"".join(bytes([(37 * k) % 256, (91 * k) % 256, (53 * k) % 256, 0]) for k in range(n))


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "pal1.bmp": bmp(9, 3, 1, palette(2), row=lambda y: bytes([0xA5 ^ y, 0x80])),
        "pal4.bmp": bmp(3, 2, 4, palette(16), row=lambda y: bytes([0x12 + y, 0x30])),
        "pal8.bmp": bmp(5, 3, 8, palette(256), row=lambda y: bytes(range(y, y + 5))),
        "pal8v5.bmp": bmp(4, 2, 8, palette(4), info_size=124, row=lambda y: bytes([0, 1, 2, 3])),
        "rgb24.bmp": bmp(3, 2, 24, row=lambda y: bytes(range(10 * y, 10 * y + 9))),
        "rgb32.bmp": bmp(2, 2, 32, row=lambda y: bytes(range(20 * y, 20 * y + 8))),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

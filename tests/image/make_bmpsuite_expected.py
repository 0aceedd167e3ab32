#!/usr/bin/env python3
"""Writes bmpsuite_expected.inc: for every BMP Suite file that the reader must
load with its picture intact, the size and a CRC-32 of its pixels as an
independent decoder (ImageMagick) sees them, as red, green, blue bytes with the
top row first. bmpsuite_test.cpp compares the reader's planes against it, so
the tests need no ImageMagick when they run (natively or under Wine).

The files come from the table in the suite's README.md: the rows whose outcome
is "loads" (not "loads without error", whose colours may legitimately differ).

ImageMagick refuses a few of those files. Each of them is checked against a
reference file that shows the same picture, listed in REFERENCES with the
reason; the script verifies the claim on the bytes before it uses it.

Usage: make_bmpsuite_expected.py [BMPSUITE_DIR [OUTPUT]]
  defaults: ../shared/bmpsuite beside the source tree, and the .inc beside
  this script. Set IMAGEMAGICK_CONVERT to pick a convert program; the default
  is /usr/bin/convert (a convert earlier on PATH may be a stand-in).
"""

import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.dirname(os.path.dirname(HERE))

# file -> (reference file, why the reference shows the same picture)
REFERENCES = {
    "q/pal8oversizepal.bmp": (
        "g/pal8.bmp",
        "ImageMagick refuses a palette of more than 256 entries; the pixel indices "
        "and the 252 entries they use are byte for byte those of g/pal8.bmp",
    ),
    "q/pal8os2v2-40sz.bmp": (
        "g/pal8.bmp",
        "ImageMagick gives up on its bfSize of 54 (and exits with an error); apart "
        "from bfSize the file is byte for byte g/pal8.bmp",
    ),
}


def read_header(path):
    data = open(path, "rb").read()
    off_bits = struct.unpack_from("<I", data, 10)[0]
    bi_size, width, height, _planes, bit_count = struct.unpack_from("<IiiHH", data, 14)
    return data, off_bits, bi_size, width, height, bit_count


def palette_and_indices(path):
    """The colour table entries that the 8-bit pixels use, and the pixel bytes."""
    data, off_bits, bi_size, width, height, bit_count = read_header(path)
    if bit_count != 8:
        raise SystemExit(f"{path}: a reference check needs an 8-bit file")
    pixels = data[off_bits:off_bits + (width + 3) // 4 * 4 * height]
    table_at = 14 + max(bi_size, 40)
    used = sorted(set(pixels))
    entries = {k: data[table_at + 4 * k:table_at + 4 * k + 3] for k in used}
    return width, height, pixels, entries


def check_reference(suite, name, reference):
    a = palette_and_indices(os.path.join(suite, name))
    b = palette_and_indices(os.path.join(suite, reference))
    if a != b:
        raise SystemExit(f"{name} does not show the same picture as {reference}")


def loads_rows(readme):
    """The files of the README table whose outcome is 'loads' with the picture intact."""
    names = []
    for line in open(readme, encoding="utf-8"):
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[1].startswith("loads"):
            continue
        if cells[1].startswith("loads without error"):
            continue
        folder = None
        for item in cells[0].split(","):
            item = item.strip()
            if "/" in item:
                folder, item = item.split("/", 1)
            if folder is None or "*" in item:
                raise SystemExit(f"cannot read the README row: {line.strip()}")
            names.append(f"{folder}/{item}.bmp")
    return names


def convert_program():
    program = os.environ.get("IMAGEMAGICK_CONVERT", "/usr/bin/convert")
    version = subprocess.run([program, "-version"], capture_output=True, text=True).stdout
    if "ImageMagick" not in version:
        raise SystemExit(f"{program} is not ImageMagick's convert")
    return program, version.splitlines()[0]


def decoded_rgb(program, path):
    result = subprocess.run([program, path, "-depth", "8", "rgb:-"], capture_output=True)
    return result.stdout if result.returncode == 0 else None


def main():
    suite = sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE_ROOT, "..", "shared", "bmpsuite")
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "bmpsuite_expected.inc")
    program, version = convert_program()
    rows = []
    for name in loads_rows(os.path.join(suite, "README.md")):
        _, _, _, width, height, _ = read_header(os.path.join(suite, name))
        reference, why = name, "ImageMagick"
        if name in REFERENCES:
            reference, _reason = REFERENCES[name]
            check_reference(suite, name, reference)
            why = f"ImageMagick on {reference}, the same picture (see REFERENCES)"
        rgb = decoded_rgb(program, os.path.join(suite, reference))
        if rgb is None:
            raise SystemExit(f"ImageMagick cannot read {reference}; add a reference for {name}")
        if len(rgb) != width * height * 3:
            raise SystemExit(f"{reference}: {len(rgb)} bytes, expected {width} x {height} x 3")
        rows.append((name, width, height, zlib.crc32(rgb), why))

    with open(output, "w", encoding="utf-8", newline="\n") as out:
        out.write("// Generated by make_bmpsuite_expected.py; do not edit.\n")
        out.write(f"// Decoder: {version}\n")
        out.write("// file, width, height, CRC-32 of the RGB bytes with the top row first; source\n")
        for name, width, height, crc, why in rows:
            out.write(f'{{"{name}", {width}, {height}, 0x{crc:08X}u}},  // {why}\n')
    print(f"wrote {len(rows)} entries to {output}")


if __name__ == "__main__":
    main()

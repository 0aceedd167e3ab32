"""Resizes the test's images with Pillow for pillow_match_test.

Usage: pillow_resize.py FOLDER. FOLDER/cases.txt has one line per case,
"NAME WIDTH HEIGHT NEW_WIDTH NEW_HEIGHT FILTER"; FOLDER/NAME.rgb holds the
picture as interleaved RGB bytes, top row first. Writes FOLDER/NAME.pil.rgb
the same way. Exits with 77 when Pillow is not installed.
"""
import os
import sys

try:
    from PIL import Image
except ImportError:
    sys.exit(77)

FILTERS = {
    "nearest": Image.NEAREST,
    "box": Image.BOX,
    "bilinear": Image.BILINEAR,
    "bicubic": Image.BICUBIC,
    "lanczos": Image.LANCZOS,
}


def main(folder):
    with open(os.path.join(folder, "cases.txt"), encoding="ascii") as cases:
        for line in cases:
            name, w, h, ow, oh, filter_name = line.split()
            with open(os.path.join(folder, name + ".rgb"), "rb") as raw:
                image = Image.frombytes("RGB", (int(w), int(h)), raw.read())
            result = image.resize((int(ow), int(oh)), FILTERS[filter_name])
            with open(os.path.join(folder, name + ".pil.rgb"), "wb") as out:
                out.write(result.tobytes())


if __name__ == "__main__":
    main(sys.argv[1])

#!/usr/bin/env python3
"""Draws Lumarin's program icon and writes it as app/resources/lumarin.ico.

The icon is one 48 x 48 image of 256 colours: a small window with a blue
title bar, holding a landscape (blue sky, green hill) with a mouse pointer in
it and a panel of text lines on its right, above the letters BMP in gold. It
is drawn pixel by pixel (no anti-aliasing, no scaling), so every outline stays
one clean pixel wide at the size that Windows shows it.

The file holds a single icon entry in the classic BMP form: ICONDIR, one
ICONDIRENTRY, then a BITMAPINFOHEADER with biHeight = 96 (XOR bitmap plus AND
mask), a 256-entry palette, the 8-bit XOR bitmap and the 1-bit AND mask, both
bottom-up. Only the Python standard library is used, so the icon can be
rebuilt anywhere.

Usage: make-icon.py [OUTPUT]   (default: app/resources/lumarin.ico in the tree)
"""
import os
import struct
import sys

SIZE = 48

# The picture, row by row from the top; None is transparent.
pixels = [[None] * SIZE for _ in range(SIZE)]


def put(x, y, colour):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        pixels[y][x] = colour


def fill(x0, y0, x1, y1, colour):
    """Fills the rectangle with corners (x0, y0) and (x1, y1), both included."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(x, y, colour)


def mix(a, b, t):
    """The colour t of the way from a to b (t in 0..1), on a coarse grid so
    that gradients reuse a few palette entries instead of using up 256."""
    if t <= 0:
        return a
    if t >= 1:
        return b
    return tuple(min(255, int(round((a[i] + (b[i] - a[i]) * t) / 4.0)) * 4) for i in range(3))


# ---------------------------------------------------------------- the window

FRAME = (28, 36, 64)          # outer outline of the window
TITLE_TOP = (112, 168, 244)   # title bar, light top edge
TITLE_BOTTOM = (16, 64, 176)  # title bar, bottom
BUTTON = (232, 236, 248)
BUTTON_SHADE = (88, 108, 168)
DIVIDER = (67, 63, 48)        # the panel's frame colour in the program
PANEL = (197, 193, 178)       # the panel's fill colour in the program
PANEL_LIGHT = (226, 223, 212)
TEXT = (52, 50, 44)
SKY_TOP = (40, 104, 216)
SKY_HORIZON = (176, 216, 252)
CLOUD = (250, 252, 255)
CLOUD_SHADE = (208, 228, 248)
HILL_FAR = (108, 184, 124)
HILL_FAR_LIGHT = (156, 212, 148)
HILL_LIGHT = (140, 216, 92)
HILL = (56, 168, 56)
HILL_DARK = (24, 104, 36)
POINTER_FILL = (255, 255, 255)
POINTER_EDGE = (0, 0, 0)

WIN_LEFT, WIN_TOP, WIN_RIGHT, WIN_BOTTOM = 1, 1, 46, 30
TITLE_ROWS = range(2, 7)            # rows 2..6 inside the frame
CLIENT_TOP = 7
VIEW_RIGHT = 29                     # last column of the image view
PANEL_LEFT = 31                     # first column of the panel

# Frame with cut corners, so the window reads as a rounded little window.
fill(WIN_LEFT, WIN_TOP, WIN_RIGHT, WIN_BOTTOM, FRAME)
for x, y in ((WIN_LEFT, WIN_TOP), (WIN_RIGHT, WIN_TOP)):
    put(x, y, None)

# Title bar: a vertical gradient with a lighter first row.
for i, y in enumerate(TITLE_ROWS):
    colour = mix(TITLE_TOP, TITLE_BOTTOM, i / (len(TITLE_ROWS) - 1))
    fill(WIN_LEFT + 1, y, WIN_RIGHT - 1, y, colour)
# Two caption buttons at its right end: minimize (a bar) and close (a cross).
for bx in (37, 41):
    fill(bx, 3, bx + 2, 5, BUTTON)
fill(37, 5, 39, 5, BUTTON_SHADE)
for dx, dy in ((0, 0), (2, 0), (1, 1), (0, 2), (2, 2)):
    put(41 + dx, 3 + dy, BUTTON_SHADE)
# A small title: a light line where the program's name would stand.
fill(4, 4, 13, 4, (200, 220, 252))

# Image view: the sky, a gradient toward the horizon.
for y in range(CLIENT_TOP, WIN_BOTTOM):
    t = (y - CLIENT_TOP) / 13.0
    fill(WIN_LEFT + 1, y, VIEW_RIGHT, y, mix(SKY_TOP, SKY_HORIZON, min(t, 1.0)))

# A cloud.
for x0, x1, y in ((22, 25, 9), (20, 27, 10), (21, 26, 11)):
    fill(x0, y, x1, y, CLOUD)
fill(21, 11, 26, 11, CLOUD_SHADE)


def hill_top(x, cx, top, spread):
    return top + ((x - cx) * (x - cx)) // spread


# A far hill behind, bluish green, then the near hill in front of it.
for x in range(WIN_LEFT + 1, VIEW_RIGHT + 1):
    far = hill_top(x, 24, 18, 9)
    near = hill_top(x, 9, 17, 14)
    for y in range(far, WIN_BOTTOM):
        put(x, y, HILL_FAR_LIGHT if y == far else HILL_FAR)
    for y in range(near, WIN_BOTTOM):
        # A light rim on the crest, darker toward the bottom of the view.
        put(x, y, HILL_LIGHT if y == near else mix(HILL, HILL_DARK, (y - 19) / 10.0))

# The divider between view and panel, then the panel with its text lines.
fill(VIEW_RIGHT + 1, CLIENT_TOP, VIEW_RIGHT + 1, WIN_BOTTOM - 1, DIVIDER)
fill(PANEL_LEFT, CLIENT_TOP, WIN_RIGHT - 1, WIN_BOTTOM - 1, PANEL)
fill(PANEL_LEFT, CLIENT_TOP, WIN_RIGHT - 1, CLIENT_TOP, PANEL_LIGHT)
# Five lines of file information, each a label and a value with a gap.
for y, label, value in ((10, 4, 6), (13, 3, 7), (16, 2, 5), (19, 3, 4), (22, 5, 3)):
    fill(PANEL_LEFT + 2, y, PANEL_LEFT + 1 + label, y, TEXT)
    fill(PANEL_LEFT + 3 + label, y, PANEL_LEFT + 2 + label + value, y, TEXT)
# The coordinate line below them, set apart by its shorter words.
fill(PANEL_LEFT + 2, 26, PANEL_LEFT + 4, 26, TEXT)
fill(PANEL_LEFT + 7, 26, PANEL_LEFT + 9, 26, TEXT)

# The mouse pointer: the classic arrow, white with a black outline.
POINTER = [
    "X........",
    "XX.......",
    "XWX......",
    "XWWX.....",
    "XWWWX....",
    "XWWWWX...",
    "XWWWWWX..",
    "XWWWWWWX.",
    "XWWWWXXXX",
    "XWWXWWX..",
    "XWX.XWWX.",
    "XX..XWWX.",
    "X....XWWX",
    ".....XWWX",
    "......XX.",
]
PX, PY = 12, 10
for dy, row in enumerate(POINTER):
    for dx, c in enumerate(row):
        if c == "X":
            put(PX + dx, PY + dy, POINTER_EDGE)
        elif c == "W":
            put(PX + dx, PY + dy, POINTER_FILL)

# ---------------------------------------------------------------- the letters

GOLD_LIGHT = (255, 240, 150)
GOLD = (248, 196, 40)
GOLD_DARK = (196, 124, 8)
GOLD_EDGE = (92, 52, 8)

GLYPHS = {
    "B": [
        "##########..",
        "###########.",
        "###....####.",
        "###.....###.",
        "###....####.",
        "##########..",
        "###########.",
        "###.....####",
        "###......###",
        "###.....####",
        "############",
        "###########.",
    ],
    "M": [
        "####......####",
        "#####....#####",
        "######..######",
        "###.######.###",
        "###..####..###",
        "###...##...###",
        "###........###",
        "###........###",
        "###........###",
        "###........###",
        "###........###",
        "###........###",
    ],
    "P": [
        "##########..",
        "###########.",
        "###....####.",
        "###.....###.",
        "###.....###.",
        "###....####.",
        "###########.",
        "##########..",
        "###.........",
        "###.........",
        "###.........",
        "###.........",
    ],
}
TEXT_TOP = 34
GAP = 2
word = "BMP"
width = sum(len(GLYPHS[c][0]) for c in word) + GAP * (len(word) - 1)
x = (SIZE - width) // 2
ink = set()
for c in word:
    glyph = GLYPHS[c]
    for dy, row in enumerate(glyph):
        for dx, bit in enumerate(row):
            if bit == "#":
                ink.add((x + dx, TEXT_TOP + dy))
    x += len(glyph[0]) + GAP

rows = len(GLYPHS["B"])
# Outline first (every pixel next to the ink, diagonals included), then the ink.
for (gx, gy) in ink:
    for ox in (-1, 0, 1):
        for oy in (-1, 0, 1):
            if (gx + ox, gy + oy) not in ink:
                put(gx + ox, gy + oy, GOLD_EDGE)
for (gx, gy) in ink:
    t = (gy - TEXT_TOP) / (rows - 1)
    if gy == TEXT_TOP or (gx, gy - 1) not in ink:
        colour = GOLD_LIGHT    # the top edge of every stroke catches the light
    elif t < 0.5:
        colour = mix(GOLD_LIGHT, GOLD, 0.5 + t)
    else:
        colour = mix(GOLD, GOLD_DARK, (t - 0.5) * 2)
    put(gx, gy, colour)

# ---------------------------------------------------------------- the file


def icon_bytes():
    colours = sorted({c for row in pixels for c in row if c is not None})
    # Index 0 is black: the XOR value of transparent pixels, so that the AND
    # mask alone decides what shows through.
    palette = [(0, 0, 0)] + [c for c in colours if c != (0, 0, 0)]
    if len(palette) > 256:
        sys.exit("make-icon: %d colours do not fit a 256-colour palette" % len(palette))
    index = {c: i for i, c in enumerate(palette)}
    palette += [(0, 0, 0)] * (256 - len(palette))

    xor = bytearray()
    mask = bytearray()
    mask_stride = ((SIZE + 31) // 32) * 4
    for y in reversed(range(SIZE)):          # bottom-up, as in every BMP
        row = pixels[y]
        xor += bytes(index[c] if c is not None else 0 for c in row)
        bits = bytearray(mask_stride)
        for x, c in enumerate(row):
            if c is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits

    image_size = len(xor) + len(mask)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0, image_size, 0, 0, 0, 0)
    colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    image = header + colour_table + xor + mask

    icondir = struct.pack("<HHH", 0, 1, 1)
    # Width and height 48; colour count 0 (it is written as 0 for 256 colours).
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return icondir + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "app", "resources", "lumarin.ico")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(icon_bytes())


if __name__ == "__main__":
    main()

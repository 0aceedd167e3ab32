#!/usr/bin/env python3
"""Writes the small image files that the codec tests decode
(tests/fixtures/formats/), each beside NAME.expected.bmp: the upright 24-bit
picture the generator meant, which the tests read with Lumarin's own BMP
reader and compare with what each build decodes.

PNG files are written by this script itself (every colour type and depth,
16-bit samples, Adam7 interlacing, none of which Pillow writes); JPEG (also
gray and CMYK), GIF and TIFF by Pillow (Debian's python3-pil). The PNG, GIF
and TIFF pictures have hard edges and must decode exactly; the JPEG
pictures are smooth, so that only the codecs' small rounding and upsampling
differences remain.

What a PNG means, sample by sample: gray and palette indices of 1, 2 and 4
bits scale to 8 bits as v * 255 / (2^bits - 1); 16-bit samples keep their
high byte; alpha is ignored.

HEIF (HEVC) files are written by heif-enc (Debian's libheif-examples),
AVIF files by avifenc (libavif-bin), JPEG XL files by cjxl (libjxl-tools);
heif-enc cannot turn a picture, so the one HEIF with an irot property gets
it here, in the file's boxes.

Also writes phone-orientation-6.jpg, a 400 x 300 picture stored on its side
with EXIF orientation 6, as a phone held upright saves it, for the window's
end-to-end test.

Usage: make-format-fixtures.py [OUTPUT_FOLDER]
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "tests", "fixtures", "formats")

# Odd sizes, so that no row fills a whole byte, block or interlace pass.
W, H = 37, 23


def sharp(x, y):
    """An 8-bit RGB pattern with hard edges and every kind of neighbour."""
    r = (x * 7 + y * 3) % 256
    g = (x * y * 5 + 40) % 256
    b = 255 if (x // 4 + y // 3) % 2 else (x * 11) % 256
    return r, g, b


def smooth(x, y, w, h):
    """A smooth picture whose turns and mirrors all differ: red grows to the
    right, green downwards, blue in a soft bump off-centre."""
    r = 30 + 190 * x / (w - 1)
    g = 20 + 200 * y / (h - 1)
    d = math.hypot(x - w * 0.3, y - h * 0.35) / max(w, h)
    b = 60 + 150 * math.exp(-8 * d * d)
    return round(r), round(g), round(b)


def picture(w, h, colour):
    image = Image.new("RGB", (w, h))
    image.putdata([colour(x, y) for y in range(h) for x in range(w)])
    return image


def save_expected(name, image):
    image.convert("RGB").save(os.path.join(OUT, name + ".expected.bmp"))


# ---- PNG, written by hand ------------------------------------------------

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def pack_row(samples, bits):
    """Packs one row of sample values of the given bit depth, MSB first."""
    if bits == 8:
        return bytes(samples)
    if bits == 16:
        return b"".join(struct.pack(">H", v) for v in samples)
    out, acc, n = bytearray(), 0, 0
    for v in samples:
        acc = (acc << bits) | v
        n += bits
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def png(w, h, colour_type, bits, pixel, palette=None, trns=None, interlace=False):
    """pixel(x, y) gives the tuple of samples (or the palette index)."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour_type]

    def rows(xs, ys):
        data = b""
        for y in ys:
            samples = [s for x in xs for s in (pixel(x, y) if channels > 1 else (pixel(x, y),))]
            data += b"\0" + pack_row(samples, bits)
        return data

    if interlace:
        raw = b""
        for x0, y0, dx, dy in ADAM7:
            xs, ys = range(x0, w, dx), range(y0, h, dy)
            if len(xs) and len(ys):
                raw += rows(xs, ys)
    else:
        raw = rows(range(w), range(h))
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, bits, colour_type, 0, 0, 1 if interlace else 0))
    # Colour-management chunks that a viewer showing the file's values ignores.
    out += chunk(b"gAMA", struct.pack(">I", 100000))
    if palette:
        out += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b"tRNS", trns)
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    return out


def write_png(name, data, expected):
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(data)
    save_expected(name, expected)


def scaled(v, bits):
    return v * 255 // ((1 << bits) - 1)


def png_fixtures():
    rgb = picture(W, H, sharp)
    write_png("png-rgb", png(W, H, 2, 8, sharp), rgb)
    write_png("png-rgb-interlaced", png(W, H, 2, 8, sharp, interlace=True), rgb)
    # Alpha varies across the picture; the colour samples stay as stored.
    write_png("png-rgba", png(W, H, 6, 8, lambda x, y: sharp(x, y) + ((x * 9 + y) % 256,)), rgb)
    # 16 bits: the high byte is the picture, the low byte noise that must go.
    write_png("png-rgb16", png(W, H, 2, 16, lambda x, y: tuple(v * 256 + (x * 31 + y * 17 + i * 50) % 256
                                                             for i, v in enumerate(sharp(x, y)))), rgb)

    def gray_value(x, y):
        return sharp(x, y)[0]

    gray = picture(W, H, lambda x, y: (gray_value(x, y),) * 3)
    write_png("png-gray", png(W, H, 0, 8, gray_value), gray)
    write_png("png-gray-alpha", png(W, H, 4, 8, lambda x, y: (gray_value(x, y), (x * 13) % 256)), gray)
    write_png("png-gray16", png(W, H, 0, 16, lambda x, y: gray_value(x, y) * 256 + (x * 7) % 256), gray)
    for bits in (1, 2, 4):
        top = (1 << bits) - 1

        def level(x, y, top=top):
            return (x + 2 * y) % (top + 1)

        expected = picture(W, H, lambda x, y, bits=bits, level=level: (scaled(level(x, y), bits),) * 3)
        write_png("png-gray%d" % bits, png(W, H, 0, bits, level), expected)
        # The same depth as palette indices, with a transparent entry.
        palette = [((i * 67) % 256, (i * 151 + 30) % 256, (255 - i * 40) % 256) for i in range(top + 1)]
        expected = picture(W, H, lambda x, y, palette=palette, level=level: palette[level(x, y)])
        write_png("png-palette%d" % bits, png(W, H, 3, bits, level, palette=palette, trns=b"\x00"), expected)
    palette = [((i * 37) % 256, (i * 91) % 256, (i * 13 + 7) % 256) for i in range(256)]

    def index(x, y):
        return (x * 5 + y * 11) % 256

    write_png("png-palette8", png(W, H, 3, 8, index, palette=palette, trns=bytes(range(0, 256, 3))),
              picture(W, H, lambda x, y: palette[index(x, y)]))


# ---- JPEG, GIF, TIFF through Pillow -------------------------------------

# Pillow's transpose that turns a picture stored under orientation n upright,
# and its inverse, which turns the upright picture into the stored one.
UPRIGHT = {2: Image.Transpose.FLIP_LEFT_RIGHT, 3: Image.Transpose.ROTATE_180,
           4: Image.Transpose.FLIP_TOP_BOTTOM, 5: Image.Transpose.TRANSPOSE,
           6: Image.Transpose.ROTATE_270, 7: Image.Transpose.TRANSVERSE, 8: Image.Transpose.ROTATE_90}
INVERSE = {6: Image.Transpose.ROTATE_90, 8: Image.Transpose.ROTATE_270}


def stored_for(upright, orientation):
    if orientation == 1:
        return upright
    stored = upright.transpose(INVERSE.get(orientation, UPRIGHT[orientation]))
    assert list(stored.transpose(UPRIGHT[orientation]).getdata()) == list(upright.getdata())
    return stored


def exif_with(orientation):
    exif = Image.Exif()
    exif[0x0112] = orientation
    return exif.tobytes()


def jpeg_fixtures():
    # 45 x 30: not a multiple of 8 or 16 either way, and not square, so that a
    # wrong turn gives the wrong size as well as the wrong pixels.
    w, h = 45, 30
    upright = picture(w, h, lambda x, y: smooth(x, y, w, h))
    for name, options in [("jpeg-baseline-420", dict(subsampling=2)),
                          ("jpeg-baseline-444", dict(subsampling=0)),
                          ("jpeg-progressive", dict(subsampling=2, progressive=True))]:
        upright.save(os.path.join(OUT, name + ".jpg"), quality=95, **options)
        save_expected(name, upright)
    gray = upright.convert("L")
    gray.save(os.path.join(OUT, "jpeg-gray.jpg"), quality=95)
    save_expected("jpeg-gray", gray)
    # CMYK as Pillow writes it (with Adobe's marker, inks inverted); its
    # colours come from the picture with no black ink, so they are exact.
    upright.convert("CMYK").save(os.path.join(OUT, "jpeg-cmyk.jpg"), quality=95)
    save_expected("jpeg-cmyk", upright)
    for orientation in range(1, 9):
        name = "jpeg-orientation-%d" % orientation
        stored_for(upright, orientation).save(os.path.join(OUT, name + ".jpg"), quality=95,
                                              subsampling=0, exif=exif_with(orientation))
        save_expected(name, upright)


def tiff(w, h, tags, strips, order="<", tiles=False):
    """A TIFF written by hand: tags is a list of (tag, type, values) with the
    strip (273, 279) or tile (324, 325) offsets and byte counts left out;
    strips are the stored bytes of each strip or tile (for planar files, of
    each plane's in turn). order is "<" (II) or ">" (MM). Used for what
    Pillow does not write: planar, tiled and big-endian 16-bit files, and
    broken ones."""
    out = bytearray((b"II*\0" if order == "<" else b"MM\0*") + b"\0\0\0\0")
    offsets = []
    for strip in strips:
        offsets.append(len(out))
        out += strip
        if len(out) % 2:
            out += b"\0"
    offsets_tag, counts_tag = (324, 325) if tiles else (273, 279)
    entries = sorted(tags + [(offsets_tag, 4, offsets), (counts_tag, 4, [len(x) for x in strips])])
    sizes = {3: 2, 4: 4}
    ifd_at = len(out)
    ifd = struct.pack(order + "H", len(entries))
    extra = bytearray()
    extra_at = ifd_at + 2 + 12 * len(entries) + 4
    for tag, kind, values in entries:
        data = b"".join(struct.pack(order + ("H" if kind == 3 else "I"), v) for v in values)
        if len(data) <= 4:
            field = data.ljust(4, b"\0")
        else:
            field = struct.pack(order + "I", extra_at + len(extra))
            extra += data
        ifd += struct.pack(order + "HHI", tag, kind, len(values)) + field
    ifd += b"\0\0\0\0"
    out += ifd + extra
    struct.pack_into(order + "I", out, 4, ifd_at)
    return bytes(out)


def tall_tile_pixel(x, y):
    """The pixels of hostile-tiff-tall-tiles.tif: x is the column in its tile.
    The memory test computes the same."""
    return (x * 13 + y * 7) % 256, (x * 5 + y * 11 + 60) % 256, (x * y + 200) % 256


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def tiff_fixtures():
    rgb = picture(W, H, sharp)
    rgb.save(os.path.join(OUT, "tiff-rgb.tif"), compression=None)
    save_expected("tiff-rgb", rgb)
    rgb.save(os.path.join(OUT, "tiff-rgb-lzw.tif"), compression="tiff_lzw")
    save_expected("tiff-rgb-lzw", rgb)
    rgb.save(os.path.join(OUT, "tiff-rgb-deflate.tif"), compression="tiff_adobe_deflate")
    save_expected("tiff-rgb-deflate", rgb)
    # Unassociated alpha that varies; the colour samples stay as stored.
    rgba = rgb.copy()
    rgba.putalpha(picture(W, H, lambda x, y: ((x * 9 + y) % 255 + 1,) * 3).convert("L"))
    rgba.save(os.path.join(OUT, "tiff-rgba-lzw.tif"), compression="tiff_lzw")
    save_expected("tiff-rgba-lzw", rgb)
    gray = rgb.convert("L")
    gray.save(os.path.join(OUT, "tiff-gray.tif"), compression=None)
    save_expected("tiff-gray", gray)
    gray.save(os.path.join(OUT, "tiff-gray-deflate.tif"), compression="tiff_adobe_deflate")
    save_expected("tiff-gray-deflate", gray)
    palette = [((i * 37) % 256, (i * 91) % 256, (i * 13 + 7) % 256) for i in range(256)]
    indices = Image.new("P", (W, H))
    indices.putpalette([c for entry in palette for c in entry])
    indices.putdata([(x * 5 + y * 11) % 256 for y in range(H) for x in range(W)])
    indices.save(os.path.join(OUT, "tiff-palette.tif"), compression=None)
    save_expected("tiff-palette", indices.convert("RGB"))
    # 16-bit gray: the high byte is the picture, the low byte noise.
    wide = Image.new("I;16", (W, H))
    levels = list(gray.getdata())
    wide.putdata([levels[y * W + x] * 256 + (x * 31 + y) % 256 for y in range(H) for x in range(W)])
    wide.save(os.path.join(OUT, "tiff-gray16.tif"), compression=None)
    save_expected("tiff-gray16", gray)

    common = [(256, 4, [W]), (257, 4, [H]), (259, 3, [1]), (278, 4, [H])]
    # Planar: all red samples, then all green, then all blue.
    planes = [bytes(sharp(x, y)[c] for y in range(H) for x in range(W)) for c in range(3)]
    write("tiff-rgb-planar.tif", tiff(W, H, common + [(258, 3, [8, 8, 8]), (262, 3, [2]), (277, 3, [3]),
                                                      (284, 3, [2])], planes))
    save_expected("tiff-rgb-planar", rgb)
    # White is zero: stored 255 - v.
    write("tiff-gray-miniswhite.tif", tiff(W, H, common + [(258, 3, [8]), (262, 3, [0]), (277, 3, [1])],
                                           [bytes(255 - v for v in gray.getdata())]))
    save_expected("tiff-gray-miniswhite", gray)

    # Tiles of 16 x 16, the last column and row of them partly outside.
    tile_tags = [(256, 4, [W]), (257, 4, [H]), (258, 3, [8, 8, 8]), (259, 3, [1]), (262, 3, [2]),
                 (277, 3, [3]), (322, 4, [16]), (323, 4, [16])]
    tiles = [bytes(c for ty in range(y0, y0 + 16) for tx in range(x0, x0 + 16)
                   for c in (sharp(tx, ty) if tx < W and ty < H else (0, 0, 0)))
             for y0 in range(0, H, 16) for x0 in range(0, W, 16)]
    write("tiff-rgb-tiled.tif", tiff(W, H, tile_tags, tiles, tiles=True))
    save_expected("tiff-rgb-tiled", rgb)
    # 16-bit RGB in big-endian order: the high byte is the picture.
    wide_rgb = b"".join(struct.pack(">HHH", *(v * 256 + (x * 13 + y * 7 + i * 90) % 256
                                             for i, v in enumerate(sharp(x, y))))
                        for y in range(H) for x in range(W))
    write("tiff-rgb16-big-endian.tif", tiff(W, H, common + [(258, 3, [16, 16, 16]), (262, 3, [2]),
                                                            (277, 3, [3])], [wide_rgb], order=">"))
    save_expected("tiff-rgb16-big-endian", rgb)
    # Inks: the picture with no black, so that the colours are exact.
    rgb.convert("CMYK").save(os.path.join(OUT, "tiff-cmyk.tif"), compression=None)
    save_expected("tiff-cmyk", rgb)
    # One bit a pixel, packbits.
    bilevel = picture(W, H, lambda x, y: (255,) * 3 if (x // 3 + y // 2) % 2 else (0,) * 3).convert("1")
    bilevel.save(os.path.join(OUT, "tiff-bilevel.tif"), compression="packbits")
    save_expected("tiff-bilevel", bilevel)

    # Sample formats that Lumarin does not read.
    picture(W, H, sharp).convert("F").save(os.path.join(OUT, "refused-tiff-float.tif"), compression=None)
    picture(W, H, sharp).convert("I").save(os.path.join(OUT, "refused-tiff-int32.tif"), compression=None)
    # 200 samples a pixel: memory a pixel that no picture shown needs.
    write("refused-tiff-200-samples.tif", tiff(2, 2, [(256, 4, [2]), (257, 4, [2]), (258, 3, [8] * 200),
                                                      (259, 3, [1]), (262, 3, [1]), (277, 3, [200]),
                                                      (278, 4, [2])], [bytes(range(200)) * 4]))
    gray_strip = bytes(gray.getdata())
    gray_tags = [(258, 3, [8]), (262, 3, [1]), (277, 3, [1])]
    # Hostile: a size beyond the pixel limit, a strip that ends past the end
    # of the file, a strip table whose entries lie outside the file.
    write("hostile-tiff-huge.tif", tiff(W, H, [(256, 4, [1 << 20]), (257, 4, [1 << 20]), (259, 3, [1]),
                                            (278, 4, [H])] + gray_tags, [gray_strip]))
    broken = bytearray(tiff(W, H, common + gray_tags, [gray_strip]))
    # The one byte count is stored in its entry: make it 2 GB.
    count_entry = broken.index(struct.pack("<HHI", 279, 4, 1))
    struct.pack_into("<I", broken, count_entry + 8, 0x7FFFFFF0)
    write("hostile-tiff-strip-past-end.tif", bytes(broken))
    broken = bytearray(tiff(W, H, common + gray_tags, [gray_strip]))
    offsets_entry = broken.index(struct.pack("<HHI", 273, 4, 1))
    struct.pack_into("<II", broken, offsets_entry + 4, 0x10000000, len(broken) - 4)
    write("hostile-tiff-strip-table-past-end.tif", bytes(broken))
    # Tiles far taller than the picture (found by fuzzing): 16165 x 23 pixels
    # in tiles of 16 x 40193. Every tile shares one deflated tile of bytes, so
    # the file stays small; its rows inside the picture hold
    # tall_tile_pixel(x % 16, y), the rest are zero. A decoder that sizes its
    # band by the tile's height asks for about 2 GB.
    tall_w, tall_h, tile_w, tile_h = 16165, 23, 16, 40193
    tile = bytearray(tile_w * tile_h * 3)
    for y in range(tall_h):
        for x in range(tile_w):
            tile[(y * tile_w + x) * 3:(y * tile_w + x) * 3 + 3] = bytes(tall_tile_pixel(x, y))
    packed = zlib.compress(bytes(tile), 9)
    across = (tall_w + tile_w - 1) // tile_w
    tall = tiff(tall_w, tall_h, [(256, 4, [tall_w]), (257, 4, [tall_h]), (258, 3, [8, 8, 8]),
                                 (259, 3, [8]), (262, 3, [2]), (277, 3, [3]), (322, 4, [tile_w]),
                                 (323, 4, [tile_h])], [packed], tiles=True)
    # The one stored tile's offset and count, repeated for every tile.
    tall = bytearray(tall)
    offsets_entry = tall.index(struct.pack("<HHI", 324, 4, 1))
    counts_entry = tall.index(struct.pack("<HHI", 325, 4, 1))
    offset = struct.unpack_from("<I", tall, offsets_entry + 8)[0]
    count = struct.unpack_from("<I", tall, counts_entry + 8)[0]
    tables_at = len(tall)
    tall += struct.pack("<%dI" % across, *([offset] * across))
    tall += struct.pack("<%dI" % across, *([count] * across))
    struct.pack_into("<II", tall, offsets_entry + 4, across, tables_at)
    struct.pack_into("<II", tall, counts_entry + 4, across, tables_at + 4 * across)
    write("hostile-tiff-tall-tiles.tif", bytes(tall))


def gif_fixtures():
    # A GIF holds at most 256 colours: a palette picture, first frame of two,
    # interlaced (as Pillow writes GIFs taller than 16 rows).
    palette = [((i * 37) % 256, (i * 91) % 256, (i * 13 + 7) % 256) for i in range(256)]
    indices = Image.new("P", (W, H))
    indices.putpalette([c for entry in palette for c in entry])
    indices.putdata([(x * 5 + y * 11) % 256 for y in range(H) for x in range(W)])
    second = indices.point(lambda i: 255 - i)
    indices.save(os.path.join(OUT, "gif-palette.gif"), save_all=True, append_images=[second],
                 optimize=False, duration=100)
    save_expected("gif-palette", indices.convert("RGB"))
    # 16 colours, index 3 transparent: its pixels show the colour the
    # palette gives it; not interlaced.
    small = [((i * 67) % 256, (i * 151 + 30) % 256, (255 - i * 15) % 256) for i in range(16)]
    few = Image.new("P", (W, H))
    few.putpalette([c for entry in small for c in entry])
    few.putdata([(x // 3 + y) % 16 for y in range(H) for x in range(W)])
    few.save(os.path.join(OUT, "gif-transparent.gif"), transparency=3, optimize=False, interlace=False)
    save_expected("gif-transparent", few.convert("RGB"))

    whole = open(os.path.join(OUT, "gif-transparent.gif"), "rb").read()
    huge = bytearray(whole)
    struct.pack_into("<HH", huge, 6, 65535, 65535)
    write("hostile-gif-huge.gif", bytes(huge))
    # The image descriptor's own size beyond the pixel limit, the screen small.
    at = huge.index(b"\x2c", 13 + 3 * 16)
    huge = bytearray(whole)
    struct.pack_into("<HH", huge, at + 5, 65535, 65535)
    write("hostile-gif-huge-frame.gif", bytes(huge))
    # An LZW minimum code size of 12: no valid stream has one.
    bad = bytearray(whole)
    bad[at + 10] = 12
    write("hostile-gif-bad-code-size.gif", bytes(bad))


def webp_fixtures():
    rgb = picture(W, H, sharp)
    rgb.save(os.path.join(OUT, "webp-lossless.webp"), lossless=True)
    save_expected("webp-lossless", rgb)
    rgba = rgb.copy()
    rgba.putalpha(picture(W, H, lambda x, y: ((x * 9 + y) % 255 + 1,) * 3).convert("L"))
    rgba.save(os.path.join(OUT, "webp-lossless-alpha.webp"), lossless=True, exact=True)
    save_expected("webp-lossless-alpha", rgb)
    w, h = 45, 30
    upright = picture(w, h, lambda x, y: smooth(x, y, w, h))
    upright.save(os.path.join(OUT, "webp-lossy.webp"), quality=95)
    save_expected("webp-lossy", upright)

    whole = open(os.path.join(OUT, "webp-lossless.webp"), "rb").read()
    # A VP8L image can claim at most 16384 x 16384, which is the pixel limit:
    # an extended header's canvas of 2^24 x 2^24 claims more.
    assert whole[12:16] == b"VP8L"
    vp8x = b"VP8X" + struct.pack("<I", 10) + b"\0\0\0\0" + b"\xff" * 6
    body = b"WEBP" + vp8x + whole[12:]
    write("hostile-webp-huge.webp", b"RIFF" + struct.pack("<I", len(body)) + body)
    # The image chunk's size beyond the end of the file.
    past = bytearray(whole)
    struct.pack_into("<I", past, 16, 0x7FFFFFF0)
    write("hostile-webp-chunk-past-end.webp", bytes(past))


def png_hostile():
    """The 290-byte PNG of 4 x 1 pixels whose iTXt chunk claims 1.9 GB: the
    chunk's length is more than the file holds, so the file is refused before
    anything is allocated for the chunk."""
    header = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 1, 8, 2, 0, 0, 0))
    idat = chunk(b"IDAT", zlib.compress(b"\0" + bytes(range(12)), 9))
    body = b"iTXt" + b"Comment\0\0\0\0" + b"x" * 300
    data = header + struct.pack(">I", 1_900_000_000) + body
    data = data[:290 - len(idat) - 12] + idat + chunk(b"IEND", b"")
    assert len(data) == 290, len(data)
    write("hostile-png-itxt-1.9gb.png", data)
    # The same 4 x 1 picture with a whole iTXt chunk: the text is skipped.
    whole = header + chunk(b"iTXt", b"Comment\0\0\0\0" + b"x" * 200) + idat + chunk(b"IEND", b"")
    write("png-itxt.png", whole)
    save_expected("png-itxt", picture(4, 1, lambda x, y: (3 * x, 3 * x + 1, 3 * x + 2)))


def phone_photo():
    """A scene a phone held upright would take: 300 x 400 upright, stored as
    400 x 300 with orientation 6. The sky is at the top, the sun upper right."""
    w, h = 300, 400
    scene = picture(w, h, lambda x, y: (round(90 + 60 * y / h), round(150 + 60 * y / h), 235)
                    if y < 260 else (round(70 + 40 * x / w), round(140 - 30 * (y - 260) / 140), 60))
    draw = ImageDraw.Draw(scene)
    draw.ellipse((200, 40, 260, 100), fill=(255, 210, 60))
    draw.rectangle((60, 190, 170, 280), fill=(190, 70, 50))
    draw.polygon([(45, 190), (115, 130), (185, 190)], fill=(120, 40, 30))
    draw.rectangle((100, 230, 130, 280), fill=(80, 50, 30))
    stored_for(scene, 6).save(os.path.join(OUT, "phone-orientation-6.jpg"), quality=90,
                              exif=exif_with(6))



# ---- HEIF, AVIF, JPEG XL through Debian's encoders ----------------------

def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def boxes(data, start, end):
    """The ISO boxes in data[start:end]: (type, start, body, end)."""
    out = []
    at = start
    while at + 8 <= end:
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        body = at + 8
        if size == 1:
            size = struct.unpack(">Q", data[at + 8:at + 16])[0]
            body = at + 16
        elif size == 0:
            size = end - at
        out.append((kind, at, body, at + size))
        at += size
    return out


def find(data, start, end, kind):
    return next(b for b in boxes(data, start, end) if b[0] == kind)


def heif_with_irot(data, angle):
    """data with an irot property (angle x 90 degrees anticlockwise) given to
    its primary item: the property goes at the end of ipco, its association
    at the end of the item's in ipma; every enclosing box grows, and iloc's
    file offsets move by the bytes added before the pictures."""
    data = bytearray(data)
    meta = find(data, 0, len(data), b"meta")
    assert all(b[0] != b"mdat" for b in boxes(data, 0, meta[1])), "the pictures follow meta"
    pitm = find(data, meta[2] + 4, meta[3], b"pitm")
    primary = struct.unpack(">H", data[pitm[2] + 4:pitm[2] + 6])[0]
    iprp = find(data, meta[2] + 4, meta[3], b"iprp")
    ipco = find(data, iprp[2], iprp[3], b"ipco")
    index = len(boxes(data, ipco[2], ipco[3])) + 1
    ipma = find(data, iprp[2], iprp[3], b"ipma")
    version, flags = data[ipma[2]], int.from_bytes(data[ipma[2] + 1:ipma[2] + 4], "big")
    assert version == 0
    wide = flags & 1
    association = struct.pack(">H", 0x8000 | index) if wide else bytes([0x80 | index])
    # The item's entry in ipma: find it and add one association.
    at = ipma[2] + 4
    count = struct.unpack(">I", data[at:at + 4])[0]
    at += 4
    insert_at = None
    for _ in range(count):
        item = struct.unpack(">H", data[at:at + 2])[0]
        n = data[at + 2]
        end = at + 3 + n * (2 if wide else 1)
        if item == primary:
            data[at + 2] = n + 1
            insert_at = end
        at = end
    assert insert_at is not None
    irot = struct.pack(">I4sB", 9, b"irot", angle & 3)
    added = len(association) + len(irot)

    def grow(box, by):
        struct.pack_into(">I", data, box[1], struct.unpack(">I", data[box[1]:box[1] + 4])[0] + by)

    # Every header lies before both insertions: the sizes first, then the
    # later insertion, so that the earlier one's offset stays right.
    grow(ipma, len(association))
    grow(ipco, len(irot))
    grow(iprp, added)
    grow(meta, added)
    data[insert_at:insert_at] = association
    data[ipco[3]:ipco[3]] = irot
    # iloc lies before iprp in heif-enc's files; check, then move its offsets.
    iloc = find(data, meta[2] + 4, meta[3] + added, b"iloc")
    assert iloc[1] < iprp[1]
    at = iloc[2]
    version = data[at]
    sizes = data[at + 4] << 8 | data[at + 5]
    offset_size, length_size, base_size, index_size = sizes >> 12, (sizes >> 8) & 15, (sizes >> 4) & 15, sizes & 15
    at += 6
    count_size = 4 if version == 2 else 2
    count = int.from_bytes(data[at:at + count_size], "big")
    at += count_size
    for _ in range(count):
        at += 4 if version == 2 else 2
        method = 0
        if version in (1, 2):
            method = (data[at] << 8 | data[at + 1]) & 15
            at += 2
        at += 2  # data reference index
        base_at = at
        at += base_size
        extents = data[at] << 8 | data[at + 1]
        at += 2
        for _ in range(extents):
            if version in (1, 2) and index_size:
                at += index_size
            if method == 0 and base_size == 0:
                value = int.from_bytes(data[at:at + offset_size], "big") + added
                data[at:at + offset_size] = value.to_bytes(offset_size, "big")
            at += offset_size + length_size
        if method == 0 and base_size:
            value = int.from_bytes(data[base_at:base_at + base_size], "big") + added
            data[base_at:base_at + base_size] = value.to_bytes(base_size, "big")
    return bytes(data)


def with_huge_ispe(data):
    """Every ispe property claims 1 << 20 pixels each way."""
    data = bytearray(data)
    meta = find(data, 0, len(data), b"meta")
    iprp = find(data, meta[2] + 4, meta[3], b"iprp")
    ipco = find(data, iprp[2], iprp[3], b"ipco")
    for kind, start, body, end in boxes(data, ipco[2], ipco[3]):
        if kind == b"ispe":
            struct.pack_into(">II", data, body + 4, 1 << 20, 1 << 20)
    return bytes(data)


def cut(name, data):
    """The first half of data: a file cut short."""
    write(name, data[:len(data) // 2])


def heif_fixtures(folder):
    w, h = 45, 30
    upright = picture(w, h, lambda x, y: smooth(x, y, w, h))
    source = os.path.join(folder, "smooth.png")
    upright.save(source)
    out = os.path.join(OUT, "heif-smooth.heic")
    run("heif-enc", "-q", "95", "-p", "chroma=444", "-o", out, source)
    save_expected("heif-smooth", upright)
    whole = open(out, "rb").read()
    # Stored turned a quarter clockwise; irot turns it back anticlockwise.
    turned = os.path.join(folder, "turned.png")
    upright.transpose(Image.Transpose.ROTATE_270).save(turned)
    stored = os.path.join(folder, "turned.heic")
    run("heif-enc", "-q", "95", "-p", "chroma=444", "-o", stored, turned)
    write("heif-irot-90.heic", heif_with_irot(open(stored, "rb").read(), 1))
    save_expected("heif-irot-90", upright)
    # Two pictures in one file: the first is the primary one, shown.
    inverted = os.path.join(folder, "inverted.png")
    upright.point(lambda v: 255 - v).save(inverted)
    run("heif-enc", "-q", "95", "-p", "chroma=444", "-o", os.path.join(OUT, "heif-two-pictures.heic"),
        source, inverted)
    save_expected("heif-two-pictures", upright)
    write("hostile-heif-huge.heic", with_huge_ispe(whole))
    cut("hostile-heif-cut.heic", whole)


def avif_fixtures(folder):
    w, h = 45, 30
    upright = picture(w, h, lambda x, y: smooth(x, y, w, h))
    source = os.path.join(folder, "smooth.png")
    upright.save(source)
    out = os.path.join(OUT, "avif-smooth.avif")
    run("avifenc", "-s", "8", "-y", "444", "--min", "4", "--max", "8", source, out)
    save_expected("avif-smooth", upright)
    # irot 3 (270 degrees anticlockwise), then a mirror left to right, in
    # the order of the file's properties: stored as the inverse of both.
    stored = os.path.join(folder, "stored.png")
    upright.transpose(Image.Transpose.FLIP_LEFT_RIGHT).transpose(Image.Transpose.ROTATE_90).save(stored)
    run("avifenc", "-s", "8", "-y", "444", "--min", "4", "--max", "8", "--irot", "3", "--imir", "1",
        stored, os.path.join(OUT, "avif-irot-270-imir.avif"))
    save_expected("avif-irot-270-imir", upright)
    # An image sequence of two frames (avis): its primary picture, the first
    # frame, is shown.
    inverted = os.path.join(folder, "inverted.png")
    upright.point(lambda v: 255 - v).save(inverted)
    run("avifenc", "-s", "8", "-y", "444", "--min", "4", "--max", "8", source, inverted,
        os.path.join(OUT, "avif-sequence.avif"))
    save_expected("avif-sequence", upright)
    whole = open(out, "rb").read()
    write("hostile-avif-huge.avif", with_huge_ispe(whole))
    cut("hostile-avif-cut.avif", whole)


def jxl_size_header(width, height):
    """The bits of a SizeHeader for sides of at most 2^30, least significant
    first, as a string of '0' and '1' in stream order."""
    def side(v):
        for selector, bits in enumerate((9, 13, 18, 30)):
            if v - 1 < (1 << bits):
                return format(selector, "02b")[::-1] + format(v - 1, "0%db" % bits)[::-1]
        raise ValueError(v)
    return "0" + side(height) + "000" + side(width)


def jxl_with_size(data, width, height):
    """A bare codestream whose SizeHeader is replaced by one of another size."""
    assert data[:2] == b"\xff\x0a"
    bits = "".join(format(b, "08b")[::-1] for b in data[2:])
    # The old header's length, read as the decoder reads it.
    at = 1
    if bits[0] == "1":
        at += 5
    else:
        at += 2 + (9, 13, 18, 30)[int(bits[at:at + 2][::-1], 2)]
    ratio = int(bits[at:at + 3][::-1], 2)
    at += 3
    if ratio == 0:
        at += 5 if bits[0] == "1" else 2 + (9, 13, 18, 30)[int(bits[at:at + 2][::-1], 2)]
    bits = jxl_size_header(width, height) + bits[at:]
    bits += "0" * (-len(bits) % 8)
    return b"\xff\x0a" + bytes(int(bits[i:i + 8][::-1], 2) for i in range(0, len(bits), 8))


def jxl_fixtures(folder):
    w, h = 45, 30
    upright = picture(w, h, lambda x, y: smooth(x, y, w, h))
    source = os.path.join(folder, "smooth.png")
    upright.save(source)
    run("cjxl", "-d", "0.3", source, os.path.join(OUT, "jxl-smooth.jxl"))
    save_expected("jxl-smooth", upright)
    rgb = picture(W, H, sharp)
    sharp_png = os.path.join(folder, "sharp.png")
    rgb.save(sharp_png)
    lossless = os.path.join(OUT, "jxl-lossless.jxl")
    run("cjxl", "-d", "0", sharp_png, lossless)
    save_expected("jxl-lossless", rgb)
    gray = rgb.convert("L")
    gray_png = os.path.join(folder, "gray.png")
    gray.save(gray_png)
    run("cjxl", "-d", "0", gray_png, os.path.join(OUT, "jxl-gray.jxl"))
    save_expected("jxl-gray", gray)
    # A JPEG with EXIF orientation 6 recompressed: the codestream carries
    # the orientation.
    run("cjxl", "--lossless_jpeg=1", os.path.join(OUT, "jpeg-orientation-6.jpg"),
        os.path.join(OUT, "jxl-orientation-6.jxl"))
    save_expected("jxl-orientation-6", upright)
    # An animation of two frames (the GIF fixture's): the first is shown.
    run("cjxl", "-d", "0", os.path.join(OUT, "gif-palette.gif"), os.path.join(OUT, "jxl-animated.jxl"))
    save_expected("jxl-animated", Image.open(os.path.join(OUT, "gif-palette.gif")).convert("RGB"))
    whole = open(lossless, "rb").read()
    write("hostile-jxl-huge.jxl", jxl_with_size(whole, 1 << 20, 1 << 20))
    cut("hostile-jxl-cut.jxl", whole)


def main():
    os.makedirs(OUT, exist_ok=True)
    png_fixtures()
    jpeg_fixtures()
    tiff_fixtures()
    gif_fixtures()
    webp_fixtures()
    png_hostile()
    phone_photo()
    with tempfile.TemporaryDirectory() as folder:
        heif_fixtures(folder)
        avif_fixtures(folder)
        jxl_fixtures(folder)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Builds app/docs/ImageProcessing.html, the help page on the image operations,
and its English twin app/docs/ImageProcessing-en.html.

The page's text lives in app/docs/ImageProcessing.html.in (the English one in
app/docs/ImageProcessing-en.html.in, with the same placeholders). This script runs
every operation that the page shows on samples/sample.bmp through a built
lumarin-batch, turns the results into PNG with ImageMagick's convert, draws
the histogram window's charts, and replaces the template's placeholders, so
that the finished page is one self-contained file (pictures as data: URIs,
CSS inline) that the Help menu can open from beside Lumarin.exe.

Placeholders (one per line in the template):
  {{figure OP[=VALUES][+OP...] [zoom] | caption}}
                                           result of `lumarin-batch apply`
                                           (several operations run in turn)
  {{original [zoom] | caption}}            the sample itself
  {{histogram original|OP | caption}}      the histogram window for an image
  {{kernel a,b,c; d,e,f; g,h,i}}           a 3 x 3 table, top row first
  {{seed}}, {{batch-version}}
"zoom" adds a 2x enlargement of a detailed corner of the picture.

The noise operations run with a fixed seed, and the PNG files carry no time
stamps, so the same lumarin-batch gives the same page byte for byte.

Usage: make-docs.py LUMARIN_BATCH [--language ja|en] [--output FILE]
                    [--convert PROGRAM] [--seed N] [--allow-missing]
  LUMARIN_BATCH    a native build of lumarin-batch (build/native/cli/lumarin-batch)
  --language       ja (the default) or en: which template is read, which page
                   is written, and the language of the words that the script
                   itself adds (the histogram window, the notes under figures)
  --allow-missing  write the page even when lumarin-batch lacks operations;
                   their pictures are left as marked gaps
"""
import argparse
import base64
import html
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DOCS = os.path.join(ROOT, "app", "docs")
SAMPLE = os.path.join(ROOT, "samples", "sample.bmp")
SIZE_LIMIT = 3_000_000

# Every operation of the image menu that changes the picture, by its batch
# name: the page must show each of them (the histogram display is drawn
# separately).
OPERATIONS = [
    "gray-average", "gray-mid", "gray-green", "gray-ntsc", "gray-hdtv",
    "binarize", "binarize-range",
    "mean", "sharpen4", "sharpen8", "laplacian4", "laplacian8",
    "roberts-x", "roberts-y", "roberts-strength",
    "prewitt-x", "prewitt-y", "prewitt-strength",
    "sobel-x", "sobel-y", "sobel-strength", "median",
    "otsu", "triangle",
    "gauss", "box", "median-r", "min", "max", "open", "close", "unsharp", "kernel",
    "flip-vertical", "flip-horizontal", "invert",
    "rgb-r", "rgb-g", "rgb-b", "cmy-c", "cmy-m", "cmy-y",
    "yuv-y", "yuv-u", "yuv-v", "hsv-h", "hsv-s", "hsv-v",
    "noise-gaussian", "noise-impulse", "noise-salt-pepper",
    "gamma", "levels", "equalize",
    "rotate90", "rotate270", "rotate180", "rotate", "resize",
]
# The frequency domain.
OPERATIONS += ["spectrum", "lowpass", "highpass", "bandpass"]
# Crop, of the Edit menu, is shown with the selections.
OPERATIONS.append("crop")
OPERATIONS.append("label")
SEEDED = {"noise-gaussian", "noise-impulse", "noise-salt-pepper"}

# The enlarged corner: squares, the single-pixel checkerboard and the grid.
ZOOM_CROP = "100x75+14+215"
ZOOM_SIZE = (200, 150)

PLACEHOLDER = re.compile(r"\{\{\s*([a-z-]+)\s*([^{}]*?)\s*\}\}")
FIXED_PNG = ["-strip", "-define", "png:exclude-chunks=date,time"]


# The words that the script adds to a page, in each page's language. They
# are the window's own words where the window shows them (the histogram
# window's title).
WORDS = {
    "ja": {
        "suffix": "",
        "zoomed": "（拡大図）",
        "zoom-note": "　右は拡大図",
        "no-picture": "lumarin-batch に %s がないため、この画像はまだありません",
        "no-chart": "lumarin-batch に %s がないため、この図はまだありません",
        "histogram-title": "ヒストグラム",
    },
    "en": {
        "suffix": "-en",
        "zoomed": " (enlarged)",
        "zoom-note": "; enlarged on the right",
        "no-picture": "This picture is not here yet: lumarin-batch has no %s",
        "no-chart": "This chart is not here yet: lumarin-batch has no %s",
        "histogram-title": "Histogram",
    },
}


def template_path(language):
    return os.path.join(DOCS, "ImageProcessing%s.html.in" % WORDS[language]["suffix"])


def output_path(language):
    return os.path.join(DOCS, "ImageProcessing%s.html" % WORDS[language]["suffix"])


def operation_name(step):
    """The operation's name in a step: "median@region=1,2,3,4" is a median."""
    return re.split(r"[=@]", step, maxsplit=1)[0]


def fail(message):
    sys.exit("make-docs: " + message)


class Builder:
    def __init__(self, batch, convert, seed, work, words):
        self.words = words
        self.batch = batch
        self.convert = convert
        self.seed = seed
        self.work = work
        self.results = {}   # op recipe -> BMP path, or None when lumarin-batch failed
        self.missing = {}   # op recipe -> reason

    # ------------------------------------------------------------ programs

    def run_batch(self, args):
        return subprocess.run([self.batch] + args, capture_output=True, text=True)

    def batch_version(self):
        done = self.run_batch(["version"])
        if done.returncode != 0:
            fail("'%s version' failed: %s" % (self.batch, done.stderr.strip()))
        return done.stdout.strip()

    def batch_operations(self):
        """The names that `lumarin-batch ops` lists, or None if it cannot."""
        done = self.run_batch(["ops"])
        if done.returncode != 0:
            return None
        return {m.group(0) for line in done.stdout.splitlines()
                for m in [re.match(r"\s*([a-z][a-z0-9-]*)", line)] if m}

    @staticmethod
    def steps(recipe):
        """The operations of a figure: "a+b=1" runs a, then b=1, on one image."""
        return recipe.split("+")

    def seeded(self, recipe):
        """A noise step without a seed of its own ("=5@123") takes --seed."""
        return any(step.split("=", 1)[0] in SEEDED and "@" not in step
                   for step in self.steps(recipe))

    def apply(self, recipe):
        """Runs a figure's operations on the sample; returns the result's path or None."""
        if recipe in self.results:
            return self.results[recipe]
        out = os.path.join(self.work, re.sub(r"[^a-z0-9-]", "_", recipe) + ".bmp")
        args = ["apply", SAMPLE, out] + self.steps(recipe)
        if self.seeded(recipe):
            args += ["--seed", str(self.seed)]
        done = self.run_batch(args)
        if done.returncode != 0 or not os.path.exists(out):
            self.missing[recipe] = (done.stderr.strip().splitlines() or ["exit code %d" % done.returncode])[0]
            out = None
        self.results[recipe] = out
        return out

    def histogram_counts(self, bmp):
        """The three channels' counts as lumarin-batch counts them, or, from a
        lumarin-batch without that command, as read here from the file."""
        done = self.run_batch(["histogram", bmp])
        if done.returncode != 0:
            return count_bmp24(bmp)
        counts = [[0] * 256 for _ in range(3)]
        pixels = None
        for line in done.stdout.splitlines()[1:]:
            fields = line.split(",")
            if fields[0] == "pixels":
                pixels = int(fields[1])
            else:
                for channel in range(3):
                    counts[channel][int(fields[0])] = int(fields[channel + 1])
        if pixels is None:
            fail("'lumarin-batch histogram' printed no pixel count")
        return counts, pixels

    def command_text(self, recipe):
        seed = " --seed %d" % self.seed if self.seeded(recipe) else ""
        return "lumarin-batch apply sample.bmp out.bmp %s%s" % (" ".join(self.steps(recipe)), seed)

    def png(self, source, *options):
        out = os.path.join(self.work, "picture.png")
        subprocess.run([self.convert, source] + list(options) + FIXED_PNG + ["png:" + out], check=True)
        with open(out, "rb") as f:
            return "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")

    # ------------------------------------------------------------ placeholders

    def pictures(self, bmp, zoom, caption):
        alt = html.escape(caption, quote=True)
        width, height = bmp_size(bmp)  # the turns and the resize change the size
        parts = ['<img src="%s" width="%d" height="%d" alt="%s">' % (self.png(bmp), width, height, alt)]
        if zoom:
            parts.append('<img class="zoom" src="%s" width="%d" height="%d" alt="%s%s">'
                         % (self.png(bmp, "-crop", ZOOM_CROP, "+repage"), ZOOM_SIZE[0], ZOOM_SIZE[1], alt,
                            self.words["zoomed"]))
        return "".join(parts)

    def gap(self, zoom, recipe):
        text = self.words["no-picture"] % html.escape(recipe)
        block = '<div class="missing">%s</div>' % text
        if zoom:
            block += '<div class="missing zoom">%s</div>' % self.words["zoomed"].strip()
        return block

    @staticmethod
    def split_caption(argument):
        head, _, caption = argument.partition("|")
        return head.split(), caption.strip()

    def figure(self, argument):
        words, caption = self.split_caption(argument)
        if not words:
            fail("a figure without an operation")
        recipe, zoom = words[0], "zoom" in words[1:]
        for step in self.steps(recipe):
            if operation_name(step) not in OPERATIONS:
                fail("the template shows an unknown operation '%s'" % step)
        bmp = self.apply(recipe)
        body = self.pictures(bmp, zoom, caption) if bmp else self.gap(zoom, recipe)
        note = self.words["zoom-note"] if zoom else ""
        return ('<figure><div class="pics">%s</div><figcaption>%s%s<br><code>%s</code></figcaption></figure>'
                % (body, html.escape(caption), note, html.escape(self.command_text(recipe))))

    def original(self, argument):
        words, caption = self.split_caption(argument)
        zoom = "zoom" in words
        note = self.words["zoom-note"] if zoom else ""
        return ('<figure><div class="pics">%s</div><figcaption>%s%s</figcaption></figure>'
                % (self.pictures(SAMPLE, zoom, caption), html.escape(caption), note))

    def histogram(self, argument):
        words, caption = self.split_caption(argument)
        source = words[0] if words else "original"
        bmp = SAMPLE if source == "original" else self.apply(source)
        if bmp is None:
            body = '<div class="missing">%s</div>' % (self.words["no-chart"] % html.escape(source))
        else:
            picture = draw_histogram_window(self.histogram_counts(bmp), self.work, self.convert,
                                            self.words["histogram-title"])
            width, height = HISTOGRAM_PICTURE
            body = '<img src="%s" width="%d" height="%d" alt="%s">' % (
                picture, width, height, html.escape(caption, quote=True))
        return '<figure><div class="pics">%s</div><figcaption>%s</figcaption></figure>' % (body, html.escape(caption))

    @staticmethod
    def kernel(argument):
        rows = [[int(v) for v in row.split(",")] for row in argument.split(";")]
        if len(rows) != 3 or any(len(row) != 3 for row in rows):
            fail("a kernel needs 3 rows of 3 numbers: '%s'" % argument)
        cells = []
        for r, row in enumerate(rows):
            tds = []
            for c, value in enumerate(row):
                cls = "c" if (r, c) == (1, 1) else ("z" if value == 0 else "")
                text = str(value).replace("-", "\u2212")
                tds.append('<td class="%s">%s</td>' % (cls, text) if cls else "<td>%s</td>" % text)
            cells.append("<tr>%s</tr>" % "".join(tds))
        return '<table class="kernel">%s</table>' % "".join(cells)

    def expand(self, template, version):
        def replace(match):
            kind, argument = match.group(1), match.group(2)
            if kind == "figure":
                return self.figure(argument)
            if kind == "original":
                return self.original(argument)
            if kind == "histogram":
                return self.histogram(argument)
            if kind == "kernel":
                return self.kernel(argument)
            if kind == "seed":
                return str(self.seed)
            if kind == "batch-version":
                return html.escape(version)
            fail("unknown placeholder {{%s}}" % kind)
        return PLACEHOLDER.sub(replace, template)


# ---------------------------------------------------------------- histograms

def bmp_size(path):
    """The width and height of a BMP file."""
    with open(path, "rb") as f:
        header = f.read(26)
    width, height = struct.unpack_from("<ii", header, 18)
    return width, abs(height)


def count_bmp24(path):
    """The channel counts of a bottom-up 24-bit BMP and its number of pixels."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits != 24 or compression != 0 or width <= 0 or height <= 0:
        fail("%s is not a bottom-up 24-bit BMP" % path)
    stride = (width * 3 + 3) // 4 * 4
    counts = [[0] * 256 for _ in range(3)]
    for row in range(height):
        line = data[offset + row * stride: offset + row * stride + width * 3]
        for channel, start in ((0, 2), (1, 1), (2, 0)):   # red, green, blue
            table = counts[channel]
            for v in line[start::3]:
                table[v] += 1
    return counts, width * height


# Client area of the histogram window at 96 dots per inch (the dialog is
# 187 x 215 dialog units of an 8-point dialog font), framed by a plain title
# bar so that the picture reads as a window.
CLIENT = (281, 349)
TITLE_HEIGHT = 30
HISTOGRAM_PICTURE = (CLIENT[0] + 2, CLIENT[1] + TITLE_HEIGHT + 2)
CHARTS = ((0, (255, 0, 0), 90), (1, (0, 255, 0), 191), (2, (0, 0, 255), 292))


def draw_histogram_window(histogram, work, convert, title):
    width, height = HISTOGRAM_PICTURE
    face = (240, 240, 240)
    canvas = [[face] * width for _ in range(height)]
    ox, oy = 1, TITLE_HEIGHT + 1   # client origin inside the picture

    def put(x, y, colour):
        if 0 <= x < CLIENT[0] and 0 <= y < CLIENT[1]:
            canvas[oy + y][ox + x] = colour

    def line(x0, y0, x1, y1, colour):
        """A GDI LineTo: every pixel from the start up to, not including, the end."""
        dx, dy = abs(x1 - x0), abs(y1 - y0)
        sx, sy = (1 if x1 > x0 else -1), (1 if y1 > y0 else -1)
        err = dx - dy
        x, y = x0, y0
        while (x, y) != (x1, y1):
            put(x, y, colour)
            e2 = 2 * err
            if e2 > -dy:
                err -= dy
                x += sx
            if e2 < dx:
                err += dx
                y += sy

    # Window frame and title bar.
    for x in range(width):
        canvas[0][x] = canvas[height - 1][x] = (112, 112, 112)
    for y in range(height):
        canvas[y][0] = canvas[y][width - 1] = (112, 112, 112)
    for y in range(1, TITLE_HEIGHT + 1):
        for x in range(1, width - 1):
            canvas[y][x] = (255, 255, 255)

    black = (0, 0, 0)
    tables, pixel_count = histogram
    for index, colour, base in CHARTS:
        counts = tables[index]
        top_count = max(counts)
        # Frame: a white rectangle with a one-pixel black border.
        for y in range(base - 81, base + 2):
            for x in range(9, 267):
                edge = y in (base - 81, base + 1) or x in (9, 266)
                put(x, y, black if edge else (255, 255, 255))
        for i, count in enumerate(counts):
            h = int(count / top_count * 80.0) if top_count else 0
            line(10 + i, base, 10 + i, base - h, colour)
        total = 0
        points = []
        for count in counts:
            total += count
            points.append(int(total / pixel_count * 80.0) if pixel_count else 0)
        for i in range(1, 256):
            line(10 + i - 1, base - points[i - 1], 10 + i, base - points[i], black)
        put(265, base - points[255], black)

    # The OK button (130, 194, 50 x 14 dialog units).
    bx, by, bw, bh = 195, 315, 75, 23
    for y in range(by, by + bh):
        for x in range(bx, bx + bw):
            edge = y in (by, by + bh - 1) or x in (bx, bx + bw - 1)
            put(x, y, (0, 120, 215) if edge else (225, 225, 225))

    ppm = os.path.join(work, "histogram.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height))
        f.write(b"".join(bytes(p) for row in canvas for p in row))
    texts = [("12", 8, 7, title)]
    for _, _, base in CHARTS:
        texts += [("11", ox + 7, oy + base + 3, "0"), ("11", ox + 258, oy + base + 3, "255")]
    texts.append(("12", ox + bx + 30, oy + by + 4, "OK"))
    options = ["-font", "IPAPGothic", "-fill", "black", "-gravity", "NorthWest"]
    for size, x, y, text in texts:
        options += ["-pointsize", size, "-annotate", "+%d+%d" % (x, y), text]
    out = os.path.join(work, "histogram.png")
    subprocess.run([convert, ppm] + options + FIXED_PNG + ["png:" + out], check=True)
    with open(out, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")


# ---------------------------------------------------------------- main

def default_convert():
    # The real ImageMagick; a stand-in earlier on the PATH may not do all of it.
    return "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else (shutil.which("convert") or "convert")


def main():
    parser = argparse.ArgumentParser(description="Builds ImageProcessing.html from its template.")
    parser.add_argument("batch", help="path of a built lumarin-batch")
    parser.add_argument("--language", choices=sorted(WORDS), default="ja")
    parser.add_argument("--output")
    parser.add_argument("--convert", default=default_convert())
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--allow-missing", action="store_true")
    args = parser.parse_args()

    batch = os.path.abspath(args.batch)
    if not os.access(batch, os.X_OK):
        fail("%s is not a program" % args.batch)
    words = WORDS[args.language]
    template_file = template_path(args.language)
    output = args.output or output_path(args.language)
    with open(template_file, encoding="utf-8") as f:
        template = f.read()

    shown = {operation_name(m.group(2).split()[0])
             for m in PLACEHOLDER.finditer(template) if m.group(1) == "figure" and m.group(2).split()}
    forgotten = [op for op in OPERATIONS if op not in shown]
    if forgotten:
        fail("the template shows no picture of: " + ", ".join(forgotten))

    with tempfile.TemporaryDirectory(prefix="lumarin-docs-") as work:
        builder = Builder(batch, args.convert, args.seed, work, words)
        version = builder.batch_version()
        listed = builder.batch_operations()
        page = builder.expand(template, version)
    # The template's note to its editors becomes a note on where the page comes from.
    source = "app/docs/" + os.path.basename(template_file)
    page = re.sub(r"<!--.*?-->", "<!-- Generated by scripts/make-docs.py from %s;"
                  " edit that file and run the script again. -->" % source, page, count=1, flags=re.S)

    if listed is not None:
        extra = sorted(listed - set(OPERATIONS) - {"histogram"})
        if extra:
            print("make-docs: lumarin-batch has operations that the page does not describe: "
                  + ", ".join(extra), file=sys.stderr)
    if builder.missing:
        for recipe, reason in sorted(builder.missing.items()):
            print("make-docs: no picture for %s (%s)" % (recipe, reason), file=sys.stderr)
        if not args.allow_missing:
            fail("%d pictures missing; nothing written (--allow-missing writes the page anyway)"
                 % len(builder.missing))

    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)
    size = os.path.getsize(output)
    print("make-docs: wrote %s (%d bytes, %d of %d pictures)"
          % (os.path.relpath(output), size, len(builder.results) - len(builder.missing), len(builder.results)))
    if size > SIZE_LIMIT:
        print("make-docs: warning: the page is larger than %d bytes" % SIZE_LIMIT, file=sys.stderr)


if __name__ == "__main__":
    main()

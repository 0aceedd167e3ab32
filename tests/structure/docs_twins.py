"""Fails when the English help documents have drifted from the Japanese ones:
ImageProcessing-en.html.in must hold the same placeholders as
ImageProcessing.html.in in the same order (the same figures with the same
operations and enlargements, the same histograms, the same kernels; only
the captions differ), and Readme-en.txt must have as many "■" sections as
Readme.txt and keep its form (UTF-8 with a byte order mark, CRLF line ends).
Prints each difference found.

Usage: docs_twins.py DOCS_FOLDER (app/docs of the checkout)"""
import os
import re
import sys

PLACEHOLDER = re.compile(r"\{\{\s*([a-z-]+)\s*([^{}]*?)\s*\}\}")
BOM = b"\xef\xbb\xbf"

docs = sys.argv[1]
problems = []


def read(name):
    with open(os.path.join(docs, name), "rb") as f:
        return f.read()


def placeholders(name):
    """Each placeholder as its kind and its words before the caption."""
    text = read(name).decode("utf-8")
    found = []
    for m in PLACEHOLDER.finditer(text):
        head = m.group(2).partition("|")[0]
        line = text.count("\n", 0, m.start()) + 1
        found.append(((m.group(1), " ".join(head.split())), line))
    return found


japanese = placeholders("ImageProcessing.html.in")
english = placeholders("ImageProcessing-en.html.in")
for index in range(max(len(japanese), len(english))):
    ja = japanese[index] if index < len(japanese) else None
    en = english[index] if index < len(english) else None
    if ja is None or en is None or ja[0] != en[0]:
        def show(entry, name):
            return "{{%s %s}} at %s:%d" % (entry[0] + (name, entry[1])) if entry else "nothing in " + name
        problems.append("placeholder %d: %s, but %s" % (
            index + 1, show(ja, "ImageProcessing.html.in"), show(en, "ImageProcessing-en.html.in")))
        break  # after the first difference the rest only repeats it

def sections(name, data):
    if data.startswith(BOM):
        data = data[len(BOM):]
    elif name.endswith("-en.txt"):
        problems.append(name + " does not start with a UTF-8 byte order mark")
    lines = data.split(b"\r\n")
    if name.endswith("-en.txt") and any(b"\n" in line or b"\r" in line for line in lines):
        problems.append(name + " has a line that does not end in CRLF")
    return [line.decode("utf-8") for line in lines if line.startswith("■ ".encode("utf-8"))]


readme_ja = sections("Readme.txt", read("Readme.txt"))
readme_en = sections("Readme-en.txt", read("Readme-en.txt"))
if len(readme_ja) != len(readme_en):
    problems.append("Readme.txt has %d sections, Readme-en.txt %d" % (len(readme_ja), len(readme_en)))
    for ja, en in zip(readme_ja + [""] * len(readme_en), readme_en + [""] * len(readme_ja)):
        if ja or en:
            problems.append("  %-36s %s" % (ja, en))

for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)

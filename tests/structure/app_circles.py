"""Fails when the units of app/ include each other in a circle: each unit
(a .cpp and its .h, named by its path under app/, folders included) may
include only units that do not include it back, directly or through others.
Prints the circles found."""
import os
import re
import sys

app = os.path.join(sys.argv[1], "app")
uses = {}
for folder, _, names in os.walk(app):
    for name in names:
        stem, ext = os.path.splitext(name)
        if ext not in (".cpp", ".h"):
            continue
        path = os.path.join(folder, name)
        unit = os.path.relpath(os.path.join(folder, stem), app).replace(os.sep, "/")
        with open(path, encoding="utf-8") as f:
            for line in f:
                m = re.match(r'#include "app/([a-z_/]+)\.h"', line)
                if m and m.group(1) != unit:
                    uses.setdefault(unit, set()).add(m.group(1))

circles = set()


def walk(unit, path):
    for used in sorted(uses.get(unit, ())):
        if used in path:
            circle = path[path.index(used):]
            first = circle.index(min(circle))
            circles.add(tuple(circle[first:] + circle[:first]))
        else:
            walk(used, path + [used])


for unit in sorted(uses):
    walk(unit, [unit])
for circle in sorted(circles):
    print("circle: " + " -> ".join(circle + (circle[0],)))
sys.exit(1 if circles else 0)

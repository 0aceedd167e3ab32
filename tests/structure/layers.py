"""Fails when the tree's includes break its layers. Three rules, each
finding printed with the file and line that breaks it:

1. No include circle between units (a .cpp and its .h, or any file with its
   stem) and none between folders, anywhere in the tree.
2. A top-level folder includes only the folders that LAYERS allows it.
3. Below view/, the Win32 headers are included only by the platform files
   (*_win.cpp, *_win.h) that sit beside their portable twins, and a *_win.h
   only by another platform file, so that no portable unit sees Win32.
4. In the folders of HEADER_FREE, nothing reads or writes the BMP header's
   size fields (biWidth, biHeight): the picture's size and rows come from the
   record's accessors (image_record.h), SetImageSize and ReplacePlanes.

Usage: layers.py SOURCE_DIR"""
import os
import re
import sys

# The base every portable folder may stand on.
BASE = {"text", "image", "codecs", "work"}
FAMILIES = {"ops", "filters", "geometry", "frequency", "analysis"}
PORTABLE = BASE | FAMILIES | {"viewport", "browse", "settings", "clipboard", "commands", "history"}

# Which top-level folder may include which, from the bottom up; one line of
# why for each. A folder with sources that is not here fails the check, so
# that a new folder takes its place in the table when it is added.
LAYERS = {
    # The table of every text: the bottom, it stands on nothing of the project.
    "text": set(),
    # ImageRecord, its memory and file access.
    "image": {"text"},
    # The codecs decode into and encode from the image record.
    "codecs": {"text", "image"},
    # The context operations run in; it may name the image it works on.
    "work": {"text", "image"},
    # The view's geometry and sampler, over the record only.
    "viewport": BASE,
    # Folder order; it asks the codec entry which files open.
    "browse": BASE,
    # Lumarin.ini and its fields.
    "settings": BASE,
    # Clipboard bytes are DIB and PNG files in memory, read by the codecs.
    "clipboard": BASE,
    # The point operations, histograms and noise: the operations' own base.
    "ops": BASE,
    # The neighbourhood filters; they stand on the record and the work alone.
    "filters": BASE,
    # Resampling and rotation use the filters' choice of instruction set.
    "geometry": BASE | {"filters"},
    # The frequency domain, a family like filters/, may use ops' tables, the
    # filters' instruction-set choice and geometry's exact trigonometry.
    "frequency": BASE | {"ops", "filters", "geometry"},
    # Labelling, objects and profiles stand beside ops' region statistics.
    "analysis": BASE | {"ops", "filters"},
    # The one table of steps calls every operation family.
    "commands": BASE | FAMILIES,
    # The session's steps are rows of the command table.
    "history": BASE | FAMILIES | {"commands"},
    # lumarin-batch, over every portable layer.
    "cli": PORTABLE,
    # The Python binding, over lumarin-batch's library: it reads steps and
    # reports file failures with the tool's own code, so that its errors are
    # the tool's texts.
    "python": PORTABLE | {"cli"},
    # The GDI view draws what the portable view geometry and sampler give.
    "view": BASE | {"viewport"},
    # The window: everything below it, but neither top-level program.
    "app": PORTABLE | {"view"},
    # Benchmarks and fuzz targets drive the portable layers and lumarin-batch.
    "bench": PORTABLE | {"cli"},
    "fuzz": PORTABLE | {"cli"},
    # Tests reach every layer, the window's too.
    "tests": PORTABLE | {"cli", "python", "view", "app", "tests"},
}
# Folders above the line: the Win32 ones, and the tests (they test both sides).
WIN32_ALLOWED = {"app", "view", "tests"}
WIN32_HEADERS = re.compile(
    r"^(windows|windowsx|wincodec|commctrl|commdlg|shellapi|shlobj|shlwapi|objbase|ole2|"
    r"wingdi|winuser|winbase|winnt|winerror|io|process|direct)\.h$",
    re.IGNORECASE)
# Includes left out of the circles: none. (A circle that cannot be broken at
# once may be named here, with why, until the branch that owns it lands.)
LEAVING = set()
# The folders that reach the picture's size only through the record's
# accessors: all but image/ and codecs/, which read and write the BMP header.
HEADER_FREE = {"ops", "filters", "geometry", "commands", "history", "viewport", "browse",
               "settings", "clipboard", "work", "bench", "fuzz", "analysis", "app", "view",
               "cli", "text", "frequency", "python"}
HEADER_SIZE = re.compile(r"infoHeader\s*\.\s*bi(Width|Height)\b")
SOURCE_ENDINGS = (".cpp", ".h", ".inc", ".rc")
INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')


def is_platform_file(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    return stem.endswith("_win")


def source_files(root):
    for top in sorted(os.listdir(root)):
        if (top.startswith(".") or top.startswith("build")
                or not os.path.isdir(os.path.join(root, top))):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            # Build trees (build/native and the like, whatever their name)
            # hold generated files, not sources.
            if "CMakeCache.txt" in files:
                dirs[:] = []
                continue
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes(root, path):
    """(line number, '<' or '"', the name, the file it resolves to or None)."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.group(1), m.group(2)
            target = None
            if kind == '"':
                beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
                if os.path.isfile(os.path.join(root, beside)):
                    target = beside.replace(os.sep, "/")
                elif os.path.isfile(os.path.join(root, name)):
                    target = os.path.normpath(name).replace(os.sep, "/")
            yield number, kind, name, target


def circles(edges):
    """The strongly connected parts of more than one node, each as one circle."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    sys.setrecursionlimit(100000)

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(edges.get(node, ())):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            part = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                part.add(member)
                if member == node:
                    break
            if len(part) > 1:
                found.append(circle_in(edges, part))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return sorted(found)


def circle_in(edges, part):
    """A shortest path from the part's first node back to itself, inside the part."""
    start = min(part)
    came_from = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for other in sorted(edges.get(node, ())):
            if other == start:
                path = [node]
                while came_from[path[-1]] is not None:
                    path.append(came_from[path[-1]])
                return list(reversed(path)) + [start]
            if other in part and other not in came_from:
                came_from[other] = node
                queue.append(other)
    return [start, start]


def main():
    root = sys.argv[1]
    faults = []
    unit_edges, folder_edges, why = {}, {}, {}
    files = list(source_files(root))
    for path in files:
        top = path.split("/")[0]
        if top not in LAYERS:
            faults.append(f"{path}: the folder {top}/ is not in the layer table of layers.py")
            continue
        if top in HEADER_FREE:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if HEADER_SIZE.search(line):
                        faults.append(f"{path}:{number}: uses the BMP header's size; use the "
                                      f"record's Width(), Height() or PictureRow()")
        for number, kind, name, target in includes(root, path):
            where = f"{path}:{number}"
            if kind == "<":
                if (top not in WIN32_ALLOWED and WIN32_HEADERS.search(name)
                        and not is_platform_file(path)):
                    faults.append(f"{where}: includes <{name}>, which only a *_win file "
                                  f"may below view/")
                continue
            if target is None:
                continue  # generated at build time (the version header)
            target_top = target.split("/")[0]
            if target_top != top and target_top not in LAYERS[top]:
                faults.append(f"{where}: {top}/ may not include {target_top}/ ({name})")
            if (top not in WIN32_ALLOWED and is_platform_file(target)
                    and not is_platform_file(path)):
                faults.append(f"{where}: includes the platform header {name} from a "
                              f"portable file")
            unit, used = os.path.splitext(path)[0], os.path.splitext(target)[0]
            if unit != used and (unit, used) not in LEAVING:
                unit_edges.setdefault(unit, set()).add(used)
                why.setdefault((unit, used), where)
            folder, used_folder = os.path.dirname(path), os.path.dirname(target)
            if folder != used_folder:
                folder_edges.setdefault(folder, set()).add(used_folder)
                why.setdefault((folder + "/", used_folder + "/"), where)
    for circle in circles(unit_edges):
        steps = [f"{a} ({why[(a, b)]})" for a, b in zip(circle, circle[1:])]
        faults.append("unit circle: " + " -> ".join(steps + [circle[-1]]))
    for circle in circles(folder_edges):
        circle = [c + "/" for c in circle]
        steps = [f"{a} ({why[(a, b)]})" for a, b in zip(circle, circle[1:])]
        faults.append("folder circle: " + " -> ".join(steps + [circle[-1]]))
    for fault in faults:
        print(fault)
    print(f"{len(files)} files read, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

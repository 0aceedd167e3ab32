"""Lumarin's operations on Dask arrays: pictures larger than one machine's
memory, split in blocks of rows and columns, on any Dask scheduler, with the
bytes of ``lumarin.apply`` on the whole picture.

    import dask.array as da, lumarin.dask
    z = da.from_zarr("in.zarr")                    # (H, W, 3) uint8
    lumarin.dask.apply(z, "median", "gauss=2").to_zarr("out.zarr")

How each step runs follows its class in the command table (commands/step_class.h):
pointwise steps block by block; neighbourhood steps (and a chain of them) on
each block with the overlap of their summed reach, cut from the picture so that
a block at the picture's edge meets Lumarin's own border rule there; equalize,
otsu, triangle and levels by a sum of the blocks' histograms, then a table per
block;
turns, flips and crop by moving and slicing blocks; resize and rotation by an
angle for each output block from the source rectangle that it reads; a step
with a region only on the blocks that the region (grown by the step's reach)
touches. Steps that draw one random sequence over the whole picture (the
noises), and labelling, which numbers the objects in one scan of the whole
picture, have no block-wise form and are refused, before anything is
scheduled.
"""

import numpy as np
import dask
import dask.array as da

from . import _lumarin
from . import apply as _apply

__all__ = ["apply", "measure", "histogram"]

_TURNS = {"rotate90": 3, "rotate180": 2, "rotate270": 1}  # as numpy.rot90's k


def _picture(darr, caller):
    if not isinstance(darr, da.Array):
        darr = da.asarray(darr)
    if darr.dtype != np.uint8:
        raise TypeError(f"lumarin.dask.{caller}: expects a uint8 dask array, not dtype {darr.dtype}")
    if darr.ndim == 2:
        darr = darr[:, :, None].map_blocks(lambda b: np.repeat(b, 3, axis=2),
                                           chunks=darr.chunks + ((3,),), dtype=np.uint8)
    elif darr.ndim != 3 or darr.shape[2] not in (3, 4):
        raise ValueError(f"lumarin.dask.{caller}: expects a dask array of shape (H, W, 3) RGB or "
                         f"(H, W) gray, not {darr.shape}")
    elif darr.shape[2] == 4:
        darr = darr[:, :, :3]
    if 0 in darr.shape[:2]:
        raise ValueError(f"lumarin.dask.{caller}: the array is empty ({darr.shape[0]} x "
                         f"{darr.shape[1]}); expects at least 1 x 1 pixels")
    if len(darr.chunks[2]) != 1:
        darr = darr.rechunk({2: 3})
    return darr


def _without_region(word):
    at = word.find("@region=")
    return word if at < 0 else word[:at]


def _run_window(window, steps, crop, threads, seed):
    """Runs steps on a window of the picture and keeps its part crop (y0, y1, x0, x1)."""
    out = _apply(window, *steps, threads=threads, seed=seed)
    y0, y1, x0, x1 = crop
    return out[y0:y1, x0:x1]


def _windows(darr, steps, depth, threads, seed):
    """Each output block from its block grown by depth and clipped to the
    picture, so that only the picture's own edges are edges to Lumarin."""
    height, width = darr.shape[:2]
    row_edges = np.cumsum((0,) + darr.chunks[0])
    col_edges = np.cumsum((0,) + darr.chunks[1])
    rows = []
    for y0, y1 in zip(row_edges[:-1], row_edges[1:]):
        row = []
        top, bottom = max(0, y0 - depth), min(height, y1 + depth)
        for x0, x1 in zip(col_edges[:-1], col_edges[1:]):
            left, right = max(0, x0 - depth), min(width, x1 + depth)
            window = darr[top:bottom, left:right].rechunk(-1)
            block = dask.delayed(_run_window, pure=True)(
                window, steps, (y0 - top, y1 - top, x0 - left, x1 - left), threads, seed)
            row.append(da.from_delayed(block, (y1 - y0, x1 - x0, 3), dtype=np.uint8))
        rows.append(row)
    return da.concatenate([da.concatenate(row, axis=1) for row in rows], axis=0)


def _apply_table(block, tables):
    out = np.empty_like(block)
    for c in range(3):
        out[..., c] = tables[c][block[..., c]]
    return out


def _block_counts(block):
    return _lumarin.histogram(block)[None, None]


def _counts(darr):
    """The picture's (3, 256) counts: the sum of its blocks' counts."""
    per_block = darr.map_blocks(_block_counts, chunks=((1,) * len(darr.chunks[0]),
                                                       (1,) * len(darr.chunks[1]), (3,), (256,)),
                                new_axis=3, dtype=np.int64)
    return per_block.sum(axis=(0, 1), dtype=np.int64)


def _tables(word, counts):
    # A Python function, which pickles for a distributed scheduler.
    return _lumarin.histogram_tables(word, counts)


def _histogram_global(darr, word):
    tables = dask.delayed(_tables, pure=True)(word, _counts(darr))
    return darr.map_blocks(_apply_table, tables=tables, dtype=np.uint8)


def _paste(darr, part, x, y):
    """darr with part in place of its rectangle at (x, y); the blocks outside stay as they are."""
    h, w = part.shape[:2]
    middle = [p for p in (darr[y:y + h, :x], part, darr[y:y + h, x + w:]) if p.shape[1]]
    pieces = [p for p in (darr[:y], da.concatenate(middle, axis=1), darr[y + h:]) if p.shape[0]]
    return da.concatenate(pieces, axis=0)


def _geometry_block(kind, window, word, size, block, threads):
    run = _lumarin.resize_block if kind == "resize" else _lumarin.rotate_block
    return run(window, word, size[0], size[1], *block, threads)


def _from_sources(darr, step, threads):
    """resize= and rotate=: each output block from the source rectangle that
    it reads, which Lumarin computes for the block."""
    kind = step["name"]
    source_of = _lumarin.resize_source if kind == "resize" else _lumarin.rotate_source
    in_w, in_h = step["size_before"]
    out_w, out_h = step["size_after"]
    rows = _even_chunks(out_h, darr.chunks[0][0])
    cols = _even_chunks(out_w, darr.chunks[1][0])
    out_rows = []
    y = 0
    for h in rows:
        row, x = [], 0
        for w in cols:
            sx, sy, sw, sh = source_of(step["word"], in_w, in_h, x, y, w, h)
            window = darr[sy:sy + sh, sx:sx + sw].rechunk(-1)
            block = dask.delayed(_geometry_block, pure=True)(kind, window, step["word"],
                                                             (in_w, in_h), (x, y, w, h), threads)
            row.append(da.from_delayed(block, (h, w, 3), dtype=np.uint8))
            x += w
        out_rows.append(da.concatenate(row, axis=1))
        y += h
    return da.concatenate(out_rows, axis=0)


def _even_chunks(size, chunk):
    return (chunk,) * (size // chunk) + ((size % chunk,) if size % chunk else ())


def _one_step(darr, step, threads, seed):
    name, word, region = step["name"], step["word"], step["region"]
    kind = step["class"]
    if region is not None:
        x, y, w, h = region
        reach = step["reach"]
        height, width = darr.shape[:2]
        left, top = max(0, x - reach), max(0, y - reach)
        right, bottom = min(width, x + w + reach), min(height, y + h + reach)
        part = _one_step(darr[top:bottom, left:right],
                         dict(step, word=_without_region(word), region=None), threads, seed)
        return _paste(darr, part[y - top:y - top + h, x - left:x - left + w], x, y)
    if kind == "pointwise":
        return darr.map_blocks(_run_window, steps=[word], crop=(0, None, 0, None),
                               threads=threads, seed=seed, dtype=np.uint8)
    if kind == "neighbourhood":
        return _windows(darr, [word], step["reach"], threads, seed)
    if kind == "histogram-global":
        return _histogram_global(darr, word)
    if name in _TURNS:
        return da.rot90(darr, _TURNS[name], axes=(0, 1))
    if name == "flip-vertical":
        return darr[::-1]
    if name == "flip-horizontal":
        return darr[:, ::-1]
    if name in ("resize", "rotate"):
        return _from_sources(darr, step, threads)
    if name == "crop":
        x, y, w, h = (int(v) for v in word.split("=", 1)[1].split(","))
        return darr[y:y + h, x:x + w]
    raise AssertionError(f"no block-wise form for {word!r}")


def _has_block_form(step):
    if step["class"] in ("sequence-bound", "whole-picture"):
        return False
    return step["class"] != "geometry" or step["name"] in _TURNS or step["name"] in (
        "flip-vertical", "flip-horizontal", "crop", "resize", "rotate")


def _regular(chunks):
    return all(c == chunks[0] for c in chunks[:-1]) and chunks[-1] <= chunks[0]


def _like_input(darr, chunks):
    """The result in the input's blocks where a region or a crop left blocks
    of other sizes, so that it can go to a zarr store as it is."""
    if _regular(darr.chunks[0]) and _regular(darr.chunks[1]):
        return darr
    return darr.rechunk((max(chunks[0]), max(chunks[1]), 3))


def apply(darr, *steps, threads=None, seed=None):
    """The steps on a dask array of shape (H, W, 3) or (H, W), uint8, chunked
    along rows and columns: a lazy (H', W', 3) dask array with the bytes of
    ``lumarin.apply`` on the whole picture. threads is the number of threads
    for each block (default 1: Dask runs the blocks side by side); seed is
    ``--seed`` (the steps that draw from it have no block-wise form)."""
    darr = _picture(darr, "apply")
    for step in steps:
        if not isinstance(step, str):
            raise TypeError(f"lumarin.dask.apply: each step is a str such as 'median', not {step!r}")
    plan = _lumarin.describe(list(steps), darr.shape[1], darr.shape[0])
    for step in plan:
        if not _has_block_form(step):
            raise ValueError(f"lumarin.dask.apply: '{step['word']}' has no block-wise form "
                             f"({step['class']} step '{step['name']}'); run it with lumarin.apply "
                             "on the whole picture")
    threads = 1 if threads is None else threads
    seed = 0 if seed is None else seed
    chunks = darr.chunks
    i = 0
    while i < len(plan):
        # A run of pointwise and neighbourhood steps without regions is one
        # pass with the sum of their reaches as the overlap.
        j = i
        while j < len(plan) and plan[j]["region"] is None and \
                plan[j]["class"] in ("pointwise", "neighbourhood"):
            j += 1
        if j - i >= 2 or (j > i and plan[i]["class"] == "neighbourhood"):
            depth = sum(step["reach"] for step in plan[i:j])
            words = [step["word"] for step in plan[i:j]]
            if depth == 0:
                darr = darr.map_blocks(_run_window, steps=words, crop=(0, None, 0, None),
                                       threads=threads, seed=seed, dtype=np.uint8)
            else:
                darr = _windows(darr, words, depth, threads, seed)
            i = j
            continue
        darr = _one_step(darr, plan[i], threads, seed)
        i += 1
    return _like_input(darr, chunks)


def histogram(darr):
    """The counts of each channel's values over the whole picture, as
    ``lumarin.histogram``: a computed (3, 256) int64 array."""
    return np.asarray(_counts(_picture(darr, "histogram")).compute(), dtype=np.int64)


def _block_sums(block):
    return _lumarin.block_sums(block)[None, None]


def measure(darr, region=None):
    """The columns of ``lumarin.measure`` for the picture or region=(X, Y, W, H),
    from exact integer sums over the blocks."""
    darr = _picture(darr, "measure")
    height, width = darr.shape[:2]
    rect = (0, 0, width, height) if region is None else tuple(int(v) for v in region)
    if len(rect) != 4 or min(rect) < 0 or rect[2] < 1 or rect[3] < 1:
        raise ValueError("lumarin.dask.measure: region takes (X, Y, W, H): whole numbers, "
                         "W and H at least 1")
    x, y, w, h = rect
    if x + w > width or y + h > height:
        raise ValueError(f"lumarin-batch measure: the region {x},{y},{w},{h} does not lie inside "
                         f"the {width} x {height} image")
    part = darr[y:y + h, x:x + w]
    per_block = part.map_blocks(_block_sums, chunks=((1,) * len(part.chunks[0]),
                                                     (1,) * len(part.chunks[1]), (4,), (4,)),
                                new_axis=3, dtype=np.int64).compute()
    blocks = per_block.reshape(-1, 4, 4)
    sums = [[int(blocks[:, k, 0].astype(object).sum()), int(blocks[:, k, 1].astype(object).sum()),
             int(blocks[:, k, 2].min()), int(blocks[:, k, 3].max())] for k in range(4)]
    return _lumarin.measure_from_sums(sums, list(rect))

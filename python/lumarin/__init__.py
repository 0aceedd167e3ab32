"""Lumarin's image operations on numpy arrays, with the bytes of lumarin-batch.

    import numpy, lumarin
    out = lumarin.apply(picture, "gray-ntsc", "median", "gauss=2")

Pictures are uint8 arrays of shape (H, W, 3) in RGB order, (H, W) gray or
(H, W, 4) RGBA (the alpha is dropped); every result is a new C-contiguous
(H', W', 3) array. The steps are the words of ``lumarin-batch apply``
(``lumarin.ops()`` lists them). ``lumarin.dask`` runs them on Dask arrays.
"""

from . import _lumarin

__version__ = _lumarin.version
__all__ = ["apply", "read", "write", "measure", "histogram", "ops", "__version__"]


def apply(image, *steps, threads=None, seed=None, progress=None):
    """Runs the steps on image in order and returns the new picture.

    threads is ``--threads`` (default: every logical processor), seed is
    ``--seed`` (default: the clock, as lumarin-batch), progress, when given,
    is called with the fraction done (0 to 1) on the calling thread at most
    20 times a second. A step that lumarin-batch refuses raises ValueError
    with its text; Ctrl+C raises KeyboardInterrupt and leaves image as it was.
    """
    for step in steps:
        if not isinstance(step, str):
            raise TypeError(f"lumarin.apply: each step is a str such as 'median', not {step!r}")
    return _lumarin.apply(image, list(steps), threads, seed, progress)


def read(path):
    """The picture of a BMP, PNG, JPEG, GIF or TIFF file as an (H, W, 3) array,
    upright by its EXIF orientation. OSError (FileNotFoundError) when it
    cannot be read or is refused."""
    return _lumarin.read(path)


def write(path, array, quality=90):
    """Writes array as a 24-bit BMP, PNG or JPEG (of quality 1 to 100) by the
    extension of path, replacing the file only once it is complete."""
    return _lumarin.write(path, array, quality)


def measure(image, region=None):
    """The columns of ``lumarin-batch measure`` (X, Y, W, H, Pixels,
    R_Mean ... Gray_Max) for the picture or region=(X, Y, W, H)."""
    return _lumarin.measure(image, None if region is None else list(region))


def histogram(image):
    """The counts of each channel's values: an int64 array of shape (3, 256)."""
    return _lumarin.histogram(image)


def ops():
    """The rows of ``lumarin-batch ops`` as (word, parameters) tuples."""
    return _lumarin.ops()

"""lumarin.read and lumarin.write through lumarin-batch's codec entry, and
lumarin.measure, lumarin.histogram and lumarin.ops against its output."""
import numpy as np
import pytest
from PIL import Image, ImageOps

import lumarin
from conftest import FIXTURES, random_picture


@pytest.mark.parametrize("name", ["out.png", "out.bmp", "OUT.PNG", "out.BMP"])
def test_lossless_formats_give_the_array_back(tmp_path, name):
    a = random_picture(37, 53, 3)
    lumarin.write(tmp_path / name, a)
    np.testing.assert_array_equal(lumarin.read(tmp_path / name), a)
    with Image.open(tmp_path / name) as image:
        np.testing.assert_array_equal(np.asarray(image.convert("RGB")), a)


def test_gray_and_rgba_are_written_as_rgb_and_a_string_path_is_taken(tmp_path):
    gray = random_picture(9, 11, 4, channels=0)
    lumarin.write(str(tmp_path / "g.png"), gray)
    np.testing.assert_array_equal(lumarin.read(str(tmp_path / "g.png")), np.stack([gray] * 3, -1))
    rgba = random_picture(9, 11, 5, channels=4)
    lumarin.write(tmp_path / "a.bmp", rgba[::-1])
    np.testing.assert_array_equal(lumarin.read(tmp_path / "a.bmp"), rgba[::-1, :, :3])


def test_jpeg_quality_decides_the_size_and_the_picture_stays_close(tmp_path):
    y, x = np.mgrid[0:64, 0:96]
    a = np.stack([x * 2, y * 3, x + y], -1).astype(np.uint8)
    lumarin.write(tmp_path / "hi.jpg", a, quality=95)
    lumarin.write(tmp_path / "lo.jpeg", a, quality=10)
    assert (tmp_path / "lo.jpeg").stat().st_size < (tmp_path / "hi.jpg").stat().st_size
    back = lumarin.read(tmp_path / "hi.jpg").astype(int)
    assert back.shape == a.shape and np.abs(back - a).mean() < 3


def test_read_stands_a_photo_upright_by_its_exif_orientation():
    for orientation in (3, 6, 8):
        got = lumarin.read(FIXTURES / f"jpeg-orientation-{orientation}.jpg")
        with Image.open(FIXTURES / f"jpeg-orientation-{orientation}.jpg") as image:
            upright = np.asarray(ImageOps.exif_transpose(image).convert("RGB")).astype(int)
        # Pillow's decoder rounds a little differently; the turn is what counts.
        assert got.shape == upright.shape
        assert np.abs(got.astype(int) - upright).mean() < 2


def test_read_refusals_are_oserrors(tmp_path):
    with pytest.raises(FileNotFoundError):
        lumarin.read(tmp_path / "missing.png")
    (tmp_path / "damaged.png").write_bytes(b"\x89PNG\r\n\x1a\nthis is not a png")
    with pytest.raises(OSError) as caught:
        lumarin.read(tmp_path / "damaged.png")
    assert not isinstance(caught.value, FileNotFoundError)
    with pytest.raises(OSError):  # over the pixel limit
        lumarin.read(FIXTURES / "hostile-gif-huge.gif")


def test_write_refusals_write_nothing(tmp_path):
    a = random_picture(4, 4, 1)
    for name in ("out.gif", "out.tif", "out"):
        with pytest.raises(ValueError, match="extension"):
            lumarin.write(tmp_path / name, a)
        assert not (tmp_path / name).exists()
    with pytest.raises(ValueError, match="quality"):
        lumarin.write(tmp_path / "q.jpg", a, quality=0)
    with pytest.raises(TypeError):
        lumarin.write(tmp_path / "f.png", a.astype(float))
    assert list(tmp_path.iterdir()) == []
    with pytest.raises(OSError):
        lumarin.write(tmp_path / "no-such-folder" / "out.png", a)


def test_a_write_over_an_existing_file_replaces_it_whole(tmp_path):
    lumarin.write(tmp_path / "o.png", random_picture(40, 40, 1))
    b = random_picture(30, 20, 2)
    lumarin.write(tmp_path / "o.png", b)
    np.testing.assert_array_equal(lumarin.read(tmp_path / "o.png"), b)
    assert [p.name for p in tmp_path.iterdir()] == ["o.png"]


def parse_measure(text):
    header, row = text.strip().split("\n")
    cells = dict(zip(header.split("\t"), row.split("\t")))
    return {k: (float(v) if "." in v else int(v)) for k, v in cells.items() if k not in ("No", "File")}


@pytest.mark.parametrize("region", [None, (3, 5, 40, 30), (0, 0, 1, 1)])
def test_measure_has_the_columns_of_lumarin_batch(batch, tmp_path, picture, region):
    Image.fromarray(picture).save(tmp_path / "in.png")
    args = ["measure", tmp_path / "in.png"]
    if region is not None:
        args += ["--region", ",".join(map(str, region))]
    done = batch(*args)
    assert done.returncode == 0, done.stderr
    assert lumarin.measure(picture, region=region) == parse_measure(done.stdout)


def test_measure_refuses_a_region_outside_the_picture(picture):
    with pytest.raises(ValueError, match="does not lie inside"):
        lumarin.measure(picture, region=(100, 0, 50, 10))
    with pytest.raises(ValueError):
        lumarin.measure(picture, region=(0, 0, 0, 10))


def test_histogram_has_the_counts_of_lumarin_batch(batch, tmp_path, picture):
    Image.fromarray(picture).save(tmp_path / "in.png")
    done = batch("histogram", tmp_path / "in.png")
    lines = done.stdout.strip().split("\n")
    expected = np.array([[int(c) for c in line.split(",")[1:]] for line in lines[1:257]]).T
    got = lumarin.histogram(picture)
    assert got.dtype == np.int64 and got.shape == (3, 256)
    np.testing.assert_array_equal(got, expected)


def test_ops_are_the_rows_of_lumarin_batch_ops(batch):
    done = batch("ops")
    expected = [(cells[0], cells[2]) for cells in
                (line.split("\t") for line in done.stdout.rstrip("\n").split("\n"))]
    assert lumarin.ops() == expected

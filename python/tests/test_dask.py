"""lumarin.dask against lumarin.apply on the whole picture: each kind of step,
on chunkings that do not divide the picture (odd sizes, chunks smaller than the
reach), chains, regions across chunks, the refusals, and a distributed run
from a zarr store to a zarr store."""
import subprocess
import sys

import dask
import dask.array as da
import numpy as np
import pytest

import lumarin
import lumarin.dask as ldask
from conftest import ROOT, random_picture

CHUNKINGS = [(13, 9), (40, 64), (5, 200)]

STEPS = [
    ["invert"], ["gamma=2.2", "binarize-range=40,200"], ["hsv-h"],
    ["median"], ["gauss=2"], ["box=20"], ["kernel=5x5:" + ",".join(["1"] * 25)],
    ["median", "gauss=3"], ["gray-ntsc", "sobel-x", "max=2"],
    ["equalize"], ["otsu"], ["triangle"], ["levels=30,220,1.5"], ["levels=auto,2"],
    ["rotate90"], ["rotate180"], ["rotate270"], ["flip-vertical"], ["flip-horizontal"],
    ["crop=3,7,50,61"],
    ["resize=50%"], ["resize=50%,box"], ["resize=25%,lanczos"], ["resize=250%"],
    ["resize=37,150,bicubic"], ["resize=30,101,nearest"], ["resize=60%,bilinear"],
    ["median", "resize=61%", "gauss=2"],
    ["rotate=30"], ["rotate=15,bicubic"], ["rotate=12.5,nearest,keep"],
    ["rotate=-45,bilinear,FF8000"], ["rotate=90"], ["gauss=2", "rotate=200", "median"],
    ["median-r=5@region=10,20,30,40"], ["equalize@region=11,9,40,30"],
    ["flip-horizontal@region=5,5,30,30"], ["gauss=2@region=0,0,77,20"],
    ["gray-ntsc", "median", "rotate270", "sobel-x", "otsu", "crop=1,2,40,30", "mean"],
]


@pytest.fixture(scope="module", autouse=True)
def synchronous():
    with dask.config.set(scheduler="synchronous"):
        yield


@pytest.fixture(scope="module")
def source():
    return random_picture(101, 77, 11)


@pytest.mark.parametrize("chunks", CHUNKINGS, ids=str)
@pytest.mark.parametrize("steps", STEPS, ids=lambda steps: " ".join(steps))
def test_blocks_give_the_bytes_of_the_whole_picture(source, steps, chunks):
    expected = lumarin.apply(source, *steps)
    got = ldask.apply(da.from_array(source, chunks=chunks + (3,)), *steps)
    assert got.dtype == np.uint8 and got.shape == expected.shape
    np.testing.assert_array_equal(got.compute(), expected)


def test_a_gray_array_and_threads_per_block():
    gray = random_picture(61, 47, 3, channels=0)
    got = ldask.apply(da.from_array(gray, chunks=(10, 10)), "median", "equalize", threads=3)
    np.testing.assert_array_equal(got.compute(), lumarin.apply(gray, "median", "equalize"))


def lumarin_tasks(result):
    return [key for key in dict(result.__dask_graph__()) if "_run_window" in str(key)]


def test_a_region_runs_lumarin_only_on_the_blocks_that_it_touches(source):
    d = da.from_array(source, chunks=(20, 20, 3))
    assert len(lumarin_tasks(ldask.apply(d, "median-r=3"))) == 6 * 4
    # Across four blocks: grown by its reach of 3, 12..28 each way.
    region = ldask.apply(d, "median-r=3@region=15,15,10,10")
    assert len(lumarin_tasks(region)) == 4
    np.testing.assert_array_equal(region.compute(),
                                  lumarin.apply(source, "median-r=3@region=15,15,10,10"))


@pytest.mark.parametrize("word, named", [
    ("noise-gaussian=100,40", "noise-gaussian"), ("noise-impulse=5@3", "noise-impulse"),
    ("noise-salt-pepper=5@region=0,0,9,9", "noise-salt-pepper"),
    ("label=100", "label"), ("spectrum", "spectrum"), ("lowpass=8", "lowpass"),
])
def test_steps_without_a_block_wise_form_are_refused_before_any_work(source, word, named):
    computed = []
    d = da.from_array(source, chunks=(20, 20, 3)).map_blocks(
        lambda b: computed.append(1) or b, meta=np.empty((0, 0, 3), np.uint8))
    with pytest.raises(ValueError, match=named):
        ldask.apply(d, "median", word)
    assert computed == []


@pytest.mark.parametrize("array, steps, error", [
    (da.zeros((8, 8, 3), dtype=np.float32), ["invert"], TypeError),
    (da.zeros((8, 8, 2), dtype=np.uint8), ["invert"], ValueError),
    (da.zeros((0, 8, 3), dtype=np.uint8), ["invert"], ValueError),
    (da.zeros((8, 8, 3), dtype=np.uint8), ["nosuch"], ValueError),
    (da.zeros((8, 8, 3), dtype=np.uint8), ["crop=0,0,9,9"], ValueError),
])
def test_lumarin_apply_refusals_hold_for_dask_arrays(array, steps, error):
    with pytest.raises(error):
        ldask.apply(array, *steps)


@pytest.mark.parametrize("region", [None, (3, 5, 60, 70)])
def test_measure_and_histogram_as_reductions(source, region):
    d = da.from_array(source, chunks=(13, 9, 3))
    assert ldask.measure(d, region=region) == lumarin.measure(source, region=region)
    counts = ldask.histogram(d)
    assert counts.dtype == np.int64
    np.testing.assert_array_equal(counts, lumarin.histogram(source))


def test_a_local_cluster_from_zarr_to_zarr_on_a_picture_larger_than_a_workers_memory(tmp_path):
    # Two worker processes of one thread and 160 MiB each (a CI machine may
    # have two cores) on a picture of 3000 x 20000 x 3 = 172 MiB in 1000 x
    # 1000 chunks: no worker could hold it, nor the result.
    distributed = pytest.importorskip("distributed")
    zarr = pytest.importorskip("zarr")
    height, width = 3000, 20000
    y, x = np.mgrid[0:height, 0:width // 10]
    tile = np.tile(((x * 7 + y * 3) % 256).astype(np.uint8), (1, 10))
    picture = np.stack([tile, tile // 2, tile ^ 85], axis=-1)
    picture[::97, ::89] = 255
    zarr.save_array(str(tmp_path / "in.zarr"), picture, chunks=(1000, 1000, 3))
    steps = ["median", "gauss=2", "equalize@region=5000,1000,3000,1500", "rotate90"]
    expected = lumarin.apply(picture, *steps)
    del picture
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, memory_limit="160MiB",
                                  processes=True, dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        client.wait_for_workers(2)
        started = set(client.scheduler_info()["workers"])
        z = da.from_zarr(str(tmp_path / "in.zarr"))
        assert z.nbytes > 160 * 2**20
        ldask.apply(z, *steps).to_zarr(str(tmp_path / "out.zarr"))
        # The same two workers: none was restarted for its memory.
        assert set(client.scheduler_info()["workers"]) == started and len(started) == 2
    np.testing.assert_array_equal(zarr.open(str(tmp_path / "out.zarr"))[:], expected)


def readme_example(name):
    text = (ROOT / "README.md").read_text(encoding="utf-8")
    after = text.split(f"<!-- example: {name} -->\n", 1)[1]
    return after.split("```python\n", 1)[1].split("```", 1)[0]


def test_the_readmes_local_cluster_example_runs_as_written(tmp_path):
    zarr = pytest.importorskip("zarr")
    picture = random_picture(300, 500, 12)
    zarr.save_array(str(tmp_path / "mosaic.zarr"), picture, chunks=(128, 128, 3))
    (tmp_path / "example.py").write_text(readme_example("dask-local-cluster"), encoding="utf-8")
    done = subprocess.run([sys.executable, "example.py"], cwd=tmp_path, capture_output=True,
                          text=True, timeout=240)
    assert done.returncode == 0, done.stderr[-3000:]
    np.testing.assert_array_equal(zarr.open(str(tmp_path / "mosaic-out.zarr"))[:],
                                  lumarin.apply(picture, "median"))

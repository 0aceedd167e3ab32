"""lumarin.apply against the native lumarin-batch: the same bytes for every
row of the command table, for any layout of the input and any number of
threads, and lumarin-batch's refusals as Python's exceptions."""
import os
import signal
import subprocess
import sys
import threading
import time

import numpy as np
import pytest
from PIL import Image

import lumarin
from conftest import random_picture

SEED = 12345

# One case per row of the command table (a row may have more), with the
# values that the native tests use; every row of lumarin.ops() that is an
# image operation must appear here.
CASES = [
    ["gray-average"], ["gray-mid"], ["gray-green"], ["gray-ntsc"], ["gray-hdtv"],
    ["binarize=128"], ["binarize=300"], ["binarize-range=40,200"],
    ["flip-vertical"], ["flip-horizontal"], ["invert"],
    ["rgb-r"], ["rgb-g"], ["rgb-b"], ["cmy-c"], ["cmy-m"], ["cmy-y"],
    ["yuv-y"], ["yuv-u"], ["yuv-v"], ["hsv-h"], ["hsv-s"], ["hsv-v"],
    ["noise-gaussian=100,40"], ["noise-impulse=20"], ["noise-salt-pepper=30"],
    ["noise-salt-pepper=5@7"],
    ["gamma=2.2"], ["gamma=1e999"], ["equalize"], ["otsu"], ["triangle"],
    ["mean"], ["sharpen4"], ["sharpen8"], ["roberts-x"], ["roberts-y"], ["roberts-strength"],
    ["prewitt-x"], ["prewitt-y"], ["prewitt-strength"], ["sobel-x"], ["sobel-y"],
    ["sobel-strength"], ["laplacian4"], ["laplacian8"], ["median"],
    ["kernel=3x3:1,2,1,2,4,2,1,2,1,div=16"], ["kernel=5x5:" + ",".join(["1"] * 25)],
    ["gauss=2"], ["gauss=2.5"], ["box=3"], ["median-r=3"], ["min=3"], ["max=3"],
    ["open=3"], ["close=3"], ["unsharp=2,1.5"],
    ["rotate90"], ["rotate270"], ["rotate180"], ["rotate=30"], ["rotate=12.5,bicubic"],
    ["rotate=15,bicubic"], ["resize=50%"], ["resize=50%,box"], ["resize=25%,lanczos"],
    ["resize=100,1"], ["resize=auto,50"], ["resize=200%,lanczos"], ["crop=10,10,100,60"],
    ["levels=20,200"], ["levels=0,255,2.2"], ["levels=auto"], ["levels=auto,5"],
    ["label"], ["label=100,dark,4"],
    ["spectrum"], ["lowpass=8"], ["highpass=5,butterworth,3"], ["bandpass=2,20,ideal"],
    # Regions, and chains.
    ["median@region=0,0,64,64"], ["gauss=2@region=30,20,50,40"], ["equalize@region=5,5,60,50"],
    ["levels=auto@region=5,5,60,50"], ["label=90@region=10,10,50,40"],
    ["noise-impulse=5@42@region=0,0,64,64"], ["flip-horizontal@region=10,10,40,30"],
    ["gray-ntsc", "median", "gauss=2", "binarize=128"],
    ["rotate90", "crop=3,4,50,40", "sobel-x"],
]


def png_bytes_of(path):
    with Image.open(path) as image:
        return np.asarray(image.convert("RGB"))


def batch_apply(batch, tmp_path, array, steps, seed=SEED):
    source, target = tmp_path / "in.png", tmp_path / "out.png"
    Image.fromarray(array).save(source)
    done = batch("apply", source, target, *steps, "--seed", seed)
    assert done.returncode == 0, done.stderr
    return png_bytes_of(target)


def test_the_cases_cover_every_operation_of_the_table():
    named = {word.split("=")[0].split("@")[0] for case in CASES for word in case}
    operations = {word for word, _ in lumarin.ops() if word != "histogram"}
    assert operations - named == set()


@pytest.mark.parametrize("steps", CASES, ids=lambda steps: " ".join(steps))
def test_the_same_bytes_as_lumarin_batch_on_any_number_of_threads(batch, tmp_path, picture, steps):
    expected = batch_apply(batch, tmp_path, picture, steps)
    for threads in (1, 3, None):
        got = lumarin.apply(picture, *steps, seed=SEED, threads=threads)
        assert got.dtype == np.uint8 and got.flags.c_contiguous and got.shape[2] == 3
        np.testing.assert_array_equal(got, expected, err_msg=f"threads={threads}")


def test_threads_do_not_change_the_bytes_of_a_picture_of_many_bands():
    a = random_picture(1031, 777, 5)
    steps = ["median", "gray-hdtv", "equalize", "gauss=3", "noise-salt-pepper=5@7", "resize=61%"]
    one = lumarin.apply(a, *steps, threads=1)
    for threads in (2, 7, 16):
        np.testing.assert_array_equal(lumarin.apply(a, *steps, threads=threads), one)


def rgb_of(array):
    """What lumarin reads of an array, by numpy: gray as three equal
    channels, RGBA without its alpha."""
    a = np.asarray(array)
    return np.stack([a] * 3, axis=-1) if a.ndim == 2 else a[..., :3]


# Widths that are no multiple of the copies' 32, 16 or 16 x 16 pixels, and
# views whose rows, columns or channels are reversed, strided or transposed.
@pytest.mark.parametrize("layout", [
    "reversed", "strided", "fortran", "bgr-view", "sliced", "transposed",
    "rgba-reversed", "rgba-fortran", "rgba-sliced", "gray-reversed", "gray-fortran",
    "gray-strided"])
def test_any_strides_give_the_bytes_of_the_contiguous_copy_and_stay_unwritten(picture, layout):
    big = random_picture(120, 150, 3)
    rgba = random_picture(77, 133, 4, channels=4)
    gray = random_picture(99, 141, 5, channels=0)
    view = {
        "reversed": big[::-1, ::-1],
        "strided": big[::2, ::3],
        "fortran": np.asfortranarray(big),
        "bgr-view": big[..., ::-1],
        "sliced": big[7:90, 11:140],
        "transposed": big.transpose(1, 0, 2),
        "rgba-reversed": rgba[::-1, ::-1],
        "rgba-fortran": np.asfortranarray(rgba),
        "rgba-sliced": rgba[3:70, 5:120],
        "gray-reversed": gray[::-1, ::-1],
        "gray-fortran": np.asfortranarray(gray),
        "gray-strided": gray[::2, ::3],
    }[layout]
    before = view.copy()
    # No steps: the picture in and out as it is.
    np.testing.assert_array_equal(lumarin.apply(view), rgb_of(view))
    for steps in (["invert"], ["median", "rotate90"], ["gauss=2@region=3,4,40,30"]):
        np.testing.assert_array_equal(lumarin.apply(view, *steps),
                                      lumarin.apply(np.ascontiguousarray(view), *steps))
    np.testing.assert_array_equal(view, before)


def test_gray_is_read_as_equal_channels_and_rgba_without_its_alpha(batch, tmp_path):
    gray = random_picture(41, 53, 8, channels=0)
    np.testing.assert_array_equal(lumarin.apply(gray, "sobel-x"),
                                  lumarin.apply(np.stack([gray] * 3, axis=-1), "sobel-x"))
    rgba = random_picture(41, 53, 9, channels=4)
    expected = batch_apply(batch, tmp_path, rgba, ["median", "hsv-h"])
    np.testing.assert_array_equal(lumarin.apply(rgba, "median", "hsv-h", seed=SEED), expected)
    np.testing.assert_array_equal(lumarin.apply(rgba, "median"), lumarin.apply(rgba[..., :3], "median"))


def test_no_steps_copy_the_picture():
    a = random_picture(5, 7, 2)
    out = lumarin.apply(a)
    np.testing.assert_array_equal(out, a)
    assert not np.shares_memory(out, a)


ERRORS = [
    (np.zeros((4, 4, 3), np.float64), ["invert"], {}, TypeError, "uint8"),
    (np.zeros((4, 4, 3), np.int8), ["invert"], {}, TypeError, "uint8"),
    (np.zeros((4, 4, 2), np.uint8), ["invert"], {}, ValueError, "(H, W, 3)"),
    (np.zeros((4,), np.uint8), ["invert"], {}, ValueError, "(H, W, 3)"),
    (np.zeros((2, 4, 4, 3), np.uint8), ["invert"], {}, ValueError, "(H, W, 3)"),
    (np.zeros((0, 4, 3), np.uint8), ["invert"], {}, ValueError, "empty"),
    (np.zeros((4, 0), np.uint8), ["invert"], {}, ValueError, "empty"),
    (np.zeros((4, 4, 3), np.uint8), ["nosuch"], {}, ValueError, "unknown operation 'nosuch'"),
    (np.zeros((4, 4, 3), np.uint8), ["median=3"], {}, ValueError, "takes no values"),
    (np.zeros((4, 4, 3), np.uint8), ["binarize"], {}, ValueError, "takes 1 value"),
    (np.zeros((4, 4, 3), np.uint8), ["histogram"], {}, ValueError, "not an image operation"),
    (np.zeros((4, 4, 3), np.uint8), ["invert@3"], {}, ValueError, "takes no seed"),
    (np.zeros((4, 4, 3), np.uint8), ["rotate90@region=0,0,2,2"], {}, ValueError, "no region"),
    (np.zeros((4, 4, 3), np.uint8), ["median@region=0,0,9,9"], {}, ValueError,
     "does not lie inside the 4 x 4 image"),
    (np.zeros((4, 4, 3), np.uint8), ["crop=1,1,9,9"], {}, ValueError, "crop"),
    (np.zeros((64, 64, 3), np.uint8), ["resize=70000%"], {}, ValueError, "resize"),
    (np.zeros((4, 4, 3), np.uint8), ["invert"], {"threads": 0}, ValueError, "--threads"),
    (np.zeros((4, 4, 3), np.uint8), ["invert"], {"threads": 1025}, ValueError, "--threads"),
    (np.zeros((4, 4, 3), np.uint8), ["invert"], {"seed": -1}, ValueError, "--seed"),
    (np.zeros((4, 4, 3), np.uint8), ["invert"], {"seed": 2**32}, ValueError, "--seed"),
    (np.zeros((4, 4, 3), np.uint8), [3], {}, TypeError, "str"),
    ("not an array", ["invert"], {}, TypeError, "uint8"),
]


@pytest.mark.parametrize("array, steps, options, error, text", ERRORS,
                         ids=[f"{i}-{e[4]}" for i, e in enumerate(ERRORS)])
def test_errors_are_pythons_with_lumarin_batchs_texts(array, steps, options, error, text):
    with pytest.raises(error) as caught:
        lumarin.apply(array, *steps, **options)
    assert text in str(caught.value)


@pytest.mark.parametrize("environment, text", [
    ({"LUMARIN_LANG": "ja"}, "操作 'invert' にシードは指定できません"),
    ({"LUMARIN_LANG": "en", "LANG": "ja_JP.UTF-8"}, "operation 'invert' takes no seed"),
    ({"LUMARIN_LANG": "", "LC_ALL": "ja_JP.UTF-8"}, "操作 'invert' にシードは指定できません"),
    ({"LUMARIN_LANG": "", "LC_ALL": "", "LC_MESSAGES": "", "LANG": "C.UTF-8"},
     "operation 'invert' takes no seed"),
])
def test_the_messages_follow_lumarin_batchs_language_rule(environment, text):
    child = subprocess.run(
        [sys.executable, "-c",
         "import numpy as np, lumarin\n"
         "try:\n    lumarin.apply(np.zeros((4, 4, 3), np.uint8), 'invert@3')\n"
         "except ValueError as e:\n    print(e)"],
        capture_output=True, text=True, env={**os.environ, **environment})
    assert text in child.stdout, child.stdout + child.stderr


def test_a_refused_step_carries_lumarin_batchs_usage_text(batch, tmp_path, picture):
    Image.fromarray(picture).save(tmp_path / "in.png")
    done = batch("apply", tmp_path / "in.png", tmp_path / "out.png", "median=3")
    assert done.returncode == 3
    with pytest.raises(ValueError) as caught:
        lumarin.apply(picture, "median=3")
    assert str(caught.value) == done.stderr.rstrip("\n")


def test_the_gil_is_released_while_an_operation_runs():
    # A Python thread counts while apply runs on this one: with the GIL held
    # for the call it could not count at all.
    a = random_picture(1500, 1500, 4)
    counted = [0]
    running = threading.Event()
    stop = threading.Event()

    def count():
        running.set()
        while not stop.is_set():
            counted[0] += 1

    counter = threading.Thread(target=count)
    counter.start()
    running.wait()
    try:
        before = counted[0]
        started = time.perf_counter()
        lumarin.apply(a, "median-r=8", threads=1)
        elapsed = time.perf_counter() - started
        during = counted[0] - before
    finally:
        stop.set()
        counter.join()
    assert elapsed > 0.05, "the work is too small to show anything"
    assert during > 10000, f"the counter made {during} steps in {elapsed:.3f} s"


def test_python_threads_calling_apply_get_the_bytes_of_one_call_each():
    arrays = [random_picture(300, 301, s) for s in range(4)]
    expected = [lumarin.apply(a, "median", "gauss=2") for a in arrays]
    results = [None] * 4

    def work(i):
        results[i] = lumarin.apply(arrays[i], "median", "gauss=2", threads=1)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for got, want in zip(results, expected):
        np.testing.assert_array_equal(got, want)


def test_ctrl_c_raises_keyboard_interrupt_soon_and_leaves_the_input_alone():
    a = random_picture(2000, 2000, 6)
    before = a.copy()
    sent = []

    def interrupt():
        sent.append(time.perf_counter())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(0.3, interrupt)
    timer.start()
    started = time.perf_counter()
    with pytest.raises(KeyboardInterrupt):
        lumarin.apply(a, *(["median-r=40"] * 20), threads=1)
    ended = time.perf_counter()
    timer.join()
    assert sent, "the call ended before the interrupt was sent"
    assert ended - sent[0] < 0.5, f"raised {ended - sent[0]:.3f} s after Ctrl+C"
    assert ended - started < 5
    np.testing.assert_array_equal(a, before)


def test_progress_is_reported_on_the_calling_thread_from_0_to_1_at_most_20_times_a_second():
    a = random_picture(1500, 1500, 7)
    calls = []
    caller = threading.get_ident()

    def progress(fraction):
        calls.append((time.perf_counter(), fraction, threading.get_ident()))

    lumarin.apply(a, "median-r=8", "median-r=8", threads=1, progress=progress)
    assert len(calls) >= 2
    fractions = [f for _, f, _ in calls]
    assert fractions == sorted(fractions) and 0 <= fractions[0] and fractions[-1] == 1.0
    assert {ident for _, _, ident in calls} == {caller}
    gaps = [b[0] - a[0] for a, b in zip(calls, calls[1:])]
    assert min(gaps) >= 0.045


def test_an_exception_in_progress_stops_the_work_and_comes_through():
    def progress(fraction):
        raise RuntimeError("stop here")

    with pytest.raises(RuntimeError, match="stop here"):
        lumarin.apply(random_picture(1500, 1500, 7), "median-r=20", threads=1, progress=progress)


def test_the_version_is_the_programs(batch):
    done = batch("version")
    assert done.returncode == 0
    assert lumarin.__version__.count(".") == 2 and lumarin.__version__ in done.stdout

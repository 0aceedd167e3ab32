"""Lumarin as a user meets it: started on the command line, driven through
the menu by its keyboard mnemonics, typed into its dialogs, looked at in
screenshots, and compared with what lumarin-batch computes for the same file
and command. Every test saves its screenshots under build/e2e-screenshots/.
"""
import os
import shutil
import tempfile
import time
import unittest

import harness as h

# The six commands that ask for numbers: what to type into each enabled slot,
# and the batch form of the same values.
DIALOG_INPUT = {
    40122: (["128"], "binarize=128"),
    40123: (["64", "192"], "binarize-range=64,192"),
    40133: (["2.2"], "gamma=2.2"),
    40108: (["400", "20"], "noise-gaussian=400,20"),
    40112: (["10"], "noise-impulse=10"),
    40114: (["10"], "noise-salt-pepper=10"),
    40200: (["3"], "gauss=3"),
    40201: (["2"], "box=2"),
    40202: (["3"], "median-r=3"),
    40203: (["2"], "min=2"),
    40204: (["2"], "max=2"),
    40205: (["2"], "open=2"),
    40206: (["2"], "close=2"),
    40207: (["2", "1.5"], "unsharp=2,1.5"),
    40230: (["16", "235", "1.5"], "levels=16,235,1.5"),
}
# The dialogs that ask beside the histogram have captions of their own.
DIALOG_TITLES = {40122: "二値化", 40123: "二値化", 40230: "明るさ・コントラスト"}
# The custom kernel's own dialog, taken as it opens (a 3 x 3 smoothing):
# Alt+D moves to the divisor field, where Enter is OK.
KERNEL_DIALOG = ("カスタムフィルタ", "kernel=3x3:1,2,1,2,4,2,1,2,1")
# ラベリング asks its values in the objects dialog; Return takes the first ones.
LABEL_DIALOG = ("ラベリング", "label")
NOISE = {40108, 40112, 40114}
# Commands that act on the selection: run after Ctrl+A, as this batch word.
AFTER_SELECT_ALL = {40180: "crop=0,0,400,300"}
# The rotation by an angle and the resize ask through dialogs of their own
# (test_geometry_* below), the frequency filters through theirs (test_frequency).
OWN_DIALOGS = {40193, 40194, 40211, 40212, 40213}
BACKGROUND = (164, 164, 175)


def batch_names():
    """Menu id -> batch name, from lumarin-batch's own list of the command table."""
    out = h.run_wine([h.BATCH, "ops", "--ids"]).stdout.decode("utf-8")
    names = {}
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 2 and fields[1].isdigit():
            names[int(fields[1])] = fields[0]
    return names


class LumarinSession(h.DesktopSession):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.menu = h.menu_commands()
        cls.names = batch_names()
        cls.sample_pixels = h.batch_apply(h.SAMPLE, [])

    def start(self, name, args=None):
        app = h.App(name, [h.windows_path(h.SAMPLE)] if args is None else args)
        self.addCleanup(app.kill)
        return app

    def image_region(self, shot, window, width, height):
        left, top = window["client"][0], window["client"][1]
        return shot.region(left, top, width, height)

    def choose(self, command_id):
        keys, _ = self.menu[command_id]
        h.key("alt+" + h.xdotool_key_name(keys[0]))
        for k in keys[1:]:
            h.key(h.xdotool_key_name(k))

    def assert_image_shows(self, app, window, pixels, label):
        width, height, rgb = pixels
        for _ in range(20):
            shot = app.screenshot(label)
            if self.image_region(shot, window, width, height) == rgb:
                return
            time.sleep(0.3)
        self.fail("the image region of %s does not show the expected pixels" % shot.path)

    def test_start_shows_the_sample_at_one_to_one(self):
        app = self.start("start")
        window = app.main_window()
        self.assertEqual(window["title"], "Lumarin - sample.bmp")
        left, top, right, bottom = window["client"]
        self.assertEqual((right - left, bottom - top), (665, 400))
        self.assert_image_shows(app, window, self.sample_pixels, "sample")

    def test_every_processing_command_matches_the_batch_tool(self):
        # An item without a mnemonic (180度回転) cannot be chosen this way; its
        # own test below reaches it with the arrow keys.
        ids = sorted(i for i in self.names
                     if i in self.menu and self.names[i] != "histogram" and i not in OWN_DIALOGS
                     and "?" not in self.menu[i][0])
        self.assertGreater(len(ids), 40)
        for command_id in ids:
            with self.subTest(command=command_id, name=self.names[command_id]):
                self.run_command_from_fresh_start(command_id)

    def run_command_from_fresh_start(self, command_id):
        name = self.names[command_id]
        app = self.start("command-%s" % name)
        window = app.main_window()
        app.screenshot("before")
        op = name
        if command_id in AFTER_SELECT_ALL:
            # Crop takes the selection: the whole picture, whose crop keeps it.
            h.key("ctrl+a")
            app.settle(0.3)
            op = AFTER_SELECT_ALL[command_id]
        before = time.time()
        self.choose(command_id)
        if command_id in DIALOG_INPUT:
            values, op = DIALOG_INPUT[command_id]
            title = DIALOG_TITLES.get(command_id, "パラメータの入力")
            app.wait_for(lambda w: w.get("title") == title, what="the parameter dialog")
            app.screenshot("dialog")
            for i, value in enumerate(values):
                if i:
                    # Past the slider beside the field to the next field.
                    h.key("Tab")
                    h.key("Tab")
                h.type_text(value)
            # The seed is the clock's when the dialog opened (its preview draws
            # with it), so the time before the command was chosen stays.
            h.key("Return")
        elif command_id == 40208:
            title, op = KERNEL_DIALOG
            app.wait_for(lambda w: w.get("title") == title, what="the kernel dialog")
            app.screenshot("dialog")
            h.key("alt+d")
            h.key("Return")
        elif command_id == 40220:
            title, op = LABEL_DIALOG
            app.wait_for(lambda w: w.get("title") == title, what="the labelling dialog")
            app.screenshot("dialog")
            before = time.time()
            h.key("Return")
        app.settle()
        after = time.time()
        if command_id in NOISE:
            candidates = [h.batch_apply(h.SAMPLE, [op], seed=s) for s in range(int(before), int(after) + 1)]
            shot = app.screenshot("after")
            region = self.image_region(shot, window, 400, 300)
            self.assertIn(region, [c[2] for c in candidates], shot.path)
        else:
            self.assert_image_shows(app, window, h.batch_apply(h.SAMPLE, [op]), "after")
        app.kill()

    def assert_view_starts_with(self, app, window, pixels, width, height, label):
        """The top-left width x height of the view shows the same corner of pixels."""
        full_width, _, rgb = pixels
        corner = b"".join(rgb[y * full_width * 3:(y * full_width + width) * 3] for y in range(height))
        for _ in range(20):
            shot = app.screenshot(label)
            if self.image_region(shot, window, width, height) == corner:
                return
            time.sleep(0.3)
        self.fail("the view's corner in %s does not show the expected pixels" % shot.path)

    def test_geometry_key_r_turns_the_sample_clockwise(self):
        app = self.start("geometry-rotate90-key")
        window = app.main_window()
        h.key("r")
        app.settle()
        turned = h.batch_apply(h.SAMPLE, ["rotate90"])
        self.assertEqual(turned[:2], (300, 400))
        self.assert_image_shows(app, window, turned, "turned")
        # The window stays where and as large as it was; the title too.
        self.assertEqual(app.main_window()["client"], window["client"])
        self.assertEqual(app.main_window()["title"], "Lumarin - sample.bmp")

    def test_geometry_180_degrees_through_the_menu_by_the_arrow_keys(self):
        app = self.start("geometry-rotate180-menu")
        window = app.main_window()
        keys, _ = self.menu[40192]
        self.assertEqual(keys[-1], "?")  # no mnemonic of its own
        h.key("alt+" + h.xdotool_key_name(keys[0]))
        for k in keys[1:-1]:
            h.key(h.xdotool_key_name(k))
        # The submenu opens on its first item; up from there wraps to the
        # last: サイズ変更, 回転(角度を指定), then 180度回転.
        h.key("Up", "Up", "Up")
        app.screenshot("menu")
        h.key("Return")
        app.settle()
        self.assert_image_shows(app, window, h.batch_apply(h.SAMPLE, ["rotate180"]), "turned")

    def test_geometry_resize_to_half_with_lanczos(self):
        app = self.start("geometry-resize-half")
        window = app.main_window()
        h.key("ctrl+r")
        app.wait_for(lambda w: w.get("title") == "サイズ変更", what="the resize dialog")
        app.screenshot("dialog")
        h.key("alt+e")   # percent
        h.key("alt+w")   # the width, its text selected
        h.type_text("50")  # the height follows; the filter becomes Lanczos 3
        app.screenshot("dialog-filled")
        h.key("Return")
        app.settle()
        half = h.batch_apply(h.SAMPLE, ["resize=50%,lanczos"])
        self.assertEqual(half[:2], (200, 150))
        self.assert_image_shows(app, window, half, "resized")

    def test_geometry_rotate_15_degrees_on_a_grown_canvas(self):
        app = self.start("geometry-rotate-15")
        window = app.main_window()
        self.choose(40193)
        app.wait_for(lambda w: w.get("title") == "回転(角度を指定)", what="the rotation dialog")
        h.type_text("15")  # the angle's text is selected; bilinear and a grown canvas by default
        app.screenshot("dialog")
        h.key("Return")
        app.settle()
        turned = h.batch_apply(h.SAMPLE, ["rotate=15"])
        self.assertEqual(turned[:2], (465, 394))
        # Larger than the 400 x 400 view at 100 %: the scroll bars take their
        # share and the view shows the top-left corner.
        self.assert_view_starts_with(app, window, turned, 360, 360, "rotated")

    def test_geometry_bad_angle_warns_and_runs_nothing(self):
        app = self.start("geometry-bad-angle")
        window = app.main_window()
        self.choose(40193)
        app.wait_for(lambda w: w.get("title") == "回転(角度を指定)", what="the rotation dialog")
        h.type_text("400")
        h.key("Return")
        box = app.wait_for(lambda w: any("角度は -360 から 360" in t for t in w.get("texts", [])),
                           what="the warning")
        app.screenshot("warning")
        h.key("Return")   # closes the warning; the dialog is still there
        app.wait_for(lambda w: w.get("title") == "回転(角度を指定)", what="the dialog again")
        h.key("Escape")
        app.settle()
        self.assertTrue(box)
        self.assert_image_shows(app, window, self.sample_pixels, "unchanged")

    def test_cancelled_dialog_leaves_the_image(self):
        app = self.start("dialog-cancel")
        window = app.main_window()
        self.choose(40122)
        app.wait_for(lambda w: w.get("title") == "二値化", what="the threshold dialog")
        h.type_text("100")
        h.key("Escape")
        app.settle()
        self.assert_image_shows(app, window, self.sample_pixels, "after-cancel")

    def test_readout_follows_the_mouse(self):
        app = self.start("readout")
        window = app.main_window()
        left, top, right, bottom = window["client"]
        width, height, rgb = self.sample_pixels
        view_width, total_height = right - left - 265, bottom - top
        # Over the image near its top-left corner: cells above and left of it are outside.
        for (x, y) in [(1, 1), (200, 150), (398, 298)]:
            h.move_mouse(left + x, top + y)
            app.settle(0.5)
            shot = app.screenshot("mouse-%d-%d" % (x, y))
            for r in range(7):
                for q in range(7):
                    px, py = x + q - 3, y + r - 3
                    # A point of the cell's fill away from its text: the lower right.
                    cx = left + view_width + 10 + 35 * q + 30
                    cy = top + total_height - 255 + 35 * r + 31
                    if 0 <= px < width and 0 <= py < height:
                        i = (py * width + px) * 3
                        expected = tuple(rgb[i:i + 3])
                    else:
                        expected = BACKGROUND
                    self.assertEqual(shot.pixel(cx, cy), expected, "cell %d,%d in %s" % (r, q, shot.path))

    def test_save_as_writes_the_processed_image_and_becomes_the_original(self):
        folder = tempfile.mkdtemp(prefix="lumarin-save-")
        self.addCleanup(shutil.rmtree, folder, True)
        target = os.path.join(folder, "saved.bmp")
        app = self.start("save-as")
        window = app.main_window()
        self.choose(40030)  # invert
        app.settle()
        self.choose(40009)
        app.wait_for(lambda w: w.get("title") == "ファイルの保存", what="the save dialog")
        app.screenshot("save-dialog")
        h.type_text(h.windows_path(target))
        h.key("Return")
        for _ in range(50):
            if os.path.exists(target):
                break
            time.sleep(0.2)
        app.settle()
        expected = h.batch_apply(h.SAMPLE, ["invert"])
        self.assertEqual(h.read_bmp24(target), expected)
        window = app.main_window()
        self.assertEqual(window["title"], "Lumarin - saved.bmp")
        self.choose(40029)  # flip, then show the original: the saved image comes back
        app.settle()
        self.choose(40012)
        self.assert_image_shows(app, window, expected, "original-is-saved")

    def test_wrong_extension_and_broken_file_warn_then_show_an_empty_window(self):
        folder = tempfile.mkdtemp(prefix="lumarin-bad-")
        self.addCleanup(shutil.rmtree, folder, True)
        wrong = os.path.join(folder, "picture.txt")
        shutil.copy(h.SAMPLE, wrong)
        broken = os.path.join(folder, "broken.bmp")
        with open(broken, "wb") as f:
            f.write(b"BM" + bytes(60))
        for label, path in [("wrong-extension", wrong), ("broken", broken)]:
            with self.subTest(label):
                app = self.start("warning-" + label, [h.windows_path(path)])
                box = app.wait_for(lambda w: w.get("class") == "#32770" and w.get("title") == "Lumarin",
                                   what="the warning box")
                # The window's sentence, then the file and the reason.
                self.assertTrue(any(t.startswith("未対応のファイル形式です。\n\n%s: " % h.windows_path(path))
                                    for t in box["texts"]), box["texts"])
                app.screenshot("warning")
                h.key("Return")
                window = app.main_window()
                self.assertEqual(window["title"], "Lumarin")
                left, top, right, bottom = window["client"]
                self.assertEqual((right - left, bottom - top), (665, 400))
                shot = app.screenshot("empty")
                self.assertEqual(shot.pixel(left + 200, top + 200), BACKGROUND)
                app.kill()

    def test_histogram_window_shows_three_charts_and_escape_closes_it(self):
        app = self.start("histogram")
        app.main_window()
        self.choose(40129)
        dialog = app.wait_for(lambda w: w.get("title") == "ヒストグラム", what="the histogram window")
        shot = app.screenshot("histogram")
        left, top = dialog["client"][0], dialog["client"][1]
        for base in (90, 191, 292):
            # The frame's top-left corner is black, the inside white.
            self.assertEqual(shot.pixel(left + 9, top + base - 81), (0, 0, 0), shot.path)
            self.assertEqual(shot.pixel(left + 9, top + base + 1), (0, 0, 0), shot.path)
        h.key("Escape")
        time.sleep(1)
        self.assertFalse([w for w in h.probe_windows() if w.get("title") == "ヒストグラム"])

    def test_menus_open_by_their_mnemonics(self):
        # Each bar popup opens from its Alt mnemonic; the screenshots show the labels.
        app = self.start("menus")
        app.main_window()
        bar = sorted({keys[0] for keys, _ in self.menu.values()})
        self.assertEqual(bar, ["E", "F", "H", "I", "V"])
        for letter in bar:
            h.key("alt+" + h.xdotool_key_name(letter))
            app.wait_for(lambda w: w.get("class") == "#32768", what="the %s menu" % letter)
            app.screenshot("menu-" + letter)
            h.key("Escape", "Escape")
            app.settle(0.3)
        h.key("alt+i", "f", "s")
        popups = app.wait_for(lambda w: len([p for p in h.probe_windows() if p.get("class") == "#32768"]) >= 3,
                              what="three nested menus")
        self.assertTrue(popups)
        app.screenshot("menu-filters-sobel")

    def test_exit_through_the_menu_ends_with_code_zero(self):
        app = self.start("exit")
        app.main_window()
        self.choose(40008)
        self.assertEqual(app.close(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)

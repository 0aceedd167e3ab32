"""A long operation as a user meets it: the window stays alive, a progress
bar and the percent in the title show after half a second, and Esc cancels
with the picture as it was. The screenshot of the bar lands in
build/e2e-screenshots/progress/.
"""
import os
import shutil
import struct
import tempfile
import time

import harness as h


def write_large_bmp(path, width, height):
    """A 24-bit BMP with diagonal stripes, each row its own shift of one pattern."""
    stride = (width * 3 + 3) // 4 * 4
    pattern = bytes(range(256)) * ((stride + 255) // 256 + 2)
    rows = b"".join(pattern[(y * 7) % 256:(y * 7) % 256 + stride] for y in range(height))
    header = b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + rows)


class ProgressSession(h.DesktopSession):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.menu = h.menu_commands()
        cls.folder = tempfile.mkdtemp(prefix="lumarin-e2e-progress-")
        cls.addClassCleanup(shutil.rmtree, cls.folder, True)
        cls.large = os.path.join(cls.folder, "large.bmp")
        write_large_bmp(cls.large, 6000, 4000)

    def choose(self, command_id):
        keys, _ = self.menu[command_id]
        h.key("alt+" + h.xdotool_key_name(keys[0]))
        for k in keys[1:]:
            h.key(h.xdotool_key_name(k))

    def client_region(self, shot, window):
        left, top, right, bottom = window["client"]
        return shot.region(left, top, right - left, bottom - top)

    def test_progress_bar_during_a_long_run_and_esc_cancels_it(self):
        app = h.App("progress", [h.windows_path(self.large)])
        self.addCleanup(app.kill)
        window = app.main_window()
        title = window["title"]
        app.settle()
        before = self.client_region(app.screenshot("before"), window)

        # Salt and pepper on half of 24 million pixels: seconds of work even on
        # a fast machine, so that Esc comes while it runs.
        self.choose(40114)
        app.wait_for(lambda w: w.get("title") == "パラメータの入力", what="the parameter dialog")
        h.type_text("50")
        h.key("Return")
        running = app.wait_for(lambda w: w.get("class") == "Lumarin"
                               and w.get("title", "").startswith("処理中 "),
                               timeout=15, what="the percent in the title")
        self.assertIn("% (Esc で中止) - " + title, running["title"])
        app.settle(0.3)
        shot = app.screenshot("progress-bar")
        self.assertNotEqual(self.client_region(shot, window), before,
                            "the progress bar shows over the view: " + shot.path)

        h.key("Escape")
        app.wait_for(lambda w: w.get("class") == "Lumarin" and w.get("title") == title,
                     timeout=10, what="the title without the percent")
        app.settle()
        after = app.screenshot("after-cancel")
        self.assertEqual(self.client_region(after, window), before,
                         "the picture is as it was: " + after.path)

"""A folder of pictures as a user goes through it: Space, Backspace and Right
through five pictures in Explorer's order, the question after a median when
the window is closed (キャンセル keeps it, いいえ closes it), a second run that
comes back where the first one left off with its recent files, and full
screen, each seen on screenshots.
"""
import os
import shutil
import struct
import tempfile
import unittest

import harness as h

# name -> (width, height, colour); Explorer's order is the list's.
PICTURES = [("pic1.bmp", 120, 90, (200, 30, 30)), ("pic2.bmp", 140, 100, (30, 160, 40)),
            ("pic3.bmp", 160, 110, (40, 60, 210)), ("pic10.bmp", 180, 120, (230, 200, 20)),
            ("pic20.bmp", 200, 130, (150, 40, 160))]


def write_bmp(path, width, height, colour):
    stride = (width * 3 + 3) // 4 * 4
    row = bytes([colour[2], colour[1], colour[0]]) * width + b"\0" * (stride - width * 3)
    pixels = row * height
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


class FolderSession(h.DesktopSession):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.menu = h.menu_commands()
        cls.folder = tempfile.mkdtemp(prefix="lumarin-e2e-folder-")
        cls.addClassCleanup(shutil.rmtree, cls.folder, True)
        for name, width, height, colour in PICTURES:
            write_bmp(os.path.join(cls.folder, name), width, height, colour)
        with open(os.path.join(cls.folder, "notes.txt"), "w") as f:
            f.write("not a picture")

    def path(self, name):
        return os.path.join(self.folder, name)

    def start(self, name, args, keep_settings=False):
        app = h.App(name, args, keep_settings)
        self.addCleanup(app.kill)
        return app

    def choose(self, command_id):
        keys, _ = self.menu[command_id]
        h.key("alt+" + h.xdotool_key_name(keys[0]))
        for k in keys[1:]:
            h.key(h.xdotool_key_name(k))

    def titled(self, app, title):
        return app.wait_for(lambda w: w.get("class") == "Lumarin" and w.get("title") == title,
                            what="the title " + title)

    def assert_shows(self, app, window, colour, label):
        """The view's top-left pixels are the picture's colour."""
        left, top = window["client"][0], window["client"][1]
        for _ in range(20):
            shot = app.screenshot(label)
            if shot.pixel(left + 5, top + 5) == colour and shot.pixel(left + 60, top + 40) == colour:
                return shot
            app.settle(0.3)
        self.fail("%s does not show %s" % (shot.path, colour))

    def test_space_backspace_and_right_walk_the_folder(self):
        app = self.start("folder-walk", [h.windows_path(self.path("pic1.bmp"))])
        window = self.titled(app, "Lumarin - pic1.bmp")
        self.assert_shows(app, window, PICTURES[0][3], "pic1-alone")
        steps = [("space", 1), ("space", 2), ("BackSpace", 1), ("Right", 2), ("Right", 3),
                 ("Right", 4), ("Right", 0), ("Left", 4)]
        for keys, index in steps:
            h.key(keys)
            name = PICTURES[index][0]
            window = self.titled(app, "Lumarin - %s [%d/5]" % (name, index + 1))
            self.assert_shows(app, window, PICTURES[index][3], "%s-%s" % (keys.lower(), name[:-4]))

    def test_closing_after_a_median_asks_and_cancel_keeps_the_window(self):
        app = self.start("folder-prompt", [h.windows_path(self.path("pic3.bmp"))])
        self.titled(app, "Lumarin - pic3.bmp")
        self.choose(40116)  # メディアン
        app.settle()
        self.choose(40008)  # 終了
        box = app.wait_for(lambda w: w.get("class") == "#32770", what="the question")
        self.assertIn("pic3.bmp への変更を保存しますか?", box["texts"])
        app.settle(0.3)
        app.screenshot("question")
        h.key("Escape")
        app.wait_for(lambda w: w.get("class") == "Lumarin" and
                     not any(p.get("class") == "#32770" for p in h.probe_windows()),
                     what="the question gone")
        app.settle(0.3)
        app.screenshot("cancelled-window-stays")
        self.assertIsNone(app.process.poll())
        self.choose(40008)
        app.wait_for(lambda w: w.get("class") == "#32770", what="the question again")
        h.key("n")
        self.assertEqual(app.close(), 0)
        # いいえ: the file is as it was.
        with open(self.path("pic3.bmp"), "rb") as f:
            data = f.read()
        self.assertEqual(data[54:57], bytes([PICTURES[2][3][2], PICTURES[2][3][1], PICTURES[2][3][0]]))

    def test_a_second_run_comes_back_where_the_first_left_off_with_its_recent_files(self):
        first = self.start("restart-first", [h.windows_path(self.path("pic20.bmp"))])
        window = self.titled(first, "Lumarin - pic20.bmp")
        first.screenshot("first-run")
        self.choose(40008)
        self.assertEqual(first.close(), 0)
        self.assertTrue(os.path.exists(h.SETTINGS))
        with open(h.SETTINGS, encoding="utf-8-sig") as f:
            saved = f.read()
        self.assertIn("File1=" + h.windows_path(self.path("pic20.bmp")), saved)

        second = self.start("restart-second", [], keep_settings=True)
        again = second.main_window()
        # The place and the size of the picture's window, not those of a first start.
        self.assertEqual(again["window"], window["window"])
        second.settle()
        h.key("alt+f")
        second.wait_for(lambda w: w.get("class") == "#32768", what="the File menu")
        h.key("r")
        second.wait_for(lambda w: len([p for p in h.probe_windows() if p.get("class") == "#32768"]) >= 2,
                        what="the recent files")
        second.settle(0.3)
        second.screenshot("recent-files")
        h.key("1")
        window = self.titled(second, "Lumarin - pic20.bmp")
        self.assert_shows(second, window, PICTURES[4][3], "recent-opened")

    def test_full_screen_shows_the_picture_alone_on_black(self):
        app = self.start("full-screen", [h.windows_path(self.path("pic2.bmp"))])
        window = self.titled(app, "Lumarin - pic2.bmp")
        h.key("F11")
        width, height = h.current_desktop
        full = app.wait_for(lambda w: w.get("class") == "Lumarin" and w["window"][:2] == (0, 0) and
                            w["window"][2] - w["window"][0] == width, what="the full screen window")
        self.assertEqual(full["window"], (0, 0, width, height))
        for _ in range(20):
            shot = app.screenshot("full-screen")
            centre = shot.pixel(width // 2, height // 2)
            if centre == PICTURES[1][3]:
                break
            app.settle(0.3)
        self.assertEqual(centre, PICTURES[1][3])
        # Black around the picture, nothing of the panel.
        for x, y in [(5, 5), (width - 5, height - 5), (width // 2 - 75, height // 2), (width - 100, 300)]:
            self.assertEqual(shot.pixel(x, y), (0, 0, 0), (x, y))
        h.key("space")
        self.titled(app, "Lumarin - pic3.bmp [3/5]")
        for _ in range(20):
            shot = app.screenshot("full-screen-next")
            if shot.pixel(width // 2, height // 2) == PICTURES[2][3]:
                break
            app.settle(0.3)
        self.assertEqual(shot.pixel(width // 2, height // 2), PICTURES[2][3])
        h.key("Escape")
        back = app.wait_for(lambda w: w.get("class") == "Lumarin" and w["window"][:2] == window["window"][:2],
                            what="the window back")
        app.settle(0.5)
        app.screenshot("left-full-screen")
        self.assertEqual(back["title"], "Lumarin - pic3.bmp [3/5]")


if __name__ == "__main__":
    unittest.main(verbosity=2)

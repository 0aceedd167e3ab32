"""Pictures of other formats as a user opens them: a phone's JPEG stored on
its side (EXIF orientation 6) standing upright, a PNG shown exactly, a
PHOTO.BMP with a capital extension, Save As PNG read back, Save As JPEG
with its quality asked, and a broken PNG that warns and changes nothing. What the window must show comes from
lumarin-batch, which reads the files with the same codecs, and from the
pictures the fixture generator meant. Screenshots go to
build/e2e-screenshots/formats-*/.
"""
import os
import shutil
import tempfile
import time
import unittest

import harness as h

FIXTURES = os.path.join(h.ROOT, "tests", "fixtures", "formats")
PHONE = os.path.join(FIXTURES, "phone-orientation-6.jpg")
PANEL_WIDTH = 265


class FormatsSession(h.DesktopSession):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lumarin-formats-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def start(self, name, path):
        app = h.App("formats-" + name, [h.windows_path(path)])
        self.addCleanup(app.kill)
        return app

    def assert_shows(self, app, window, pixels, label):
        width, height, rgb = pixels
        left, top = window["client"][0], window["client"][1]
        for _ in range(20):
            shot = app.screenshot(label)
            if shot.region(left, top, width, height) == rgb:
                return shot
            time.sleep(0.3)
        self.fail("the image region of %s does not show the expected pixels" % shot.path)

    def test_phone_jpeg_stands_upright_with_its_panel_lines(self):
        info = h.run_wine([h.BATCH, "info", h.windows_path(PHONE)]).stdout.decode("utf-8").splitlines()
        self.assertEqual([line.strip() for line in info],
                         ["ファイル名： phone-orientation-6.jpg", "サイズ： %s バイト" % format(os.path.getsize(PHONE), ","),
                          "幅： 300 ピクセル", "高さ： 400 ピクセル", "ビットの深さ： 24"])
        app = self.start("phone-jpeg", PHONE)
        window = app.main_window()
        self.assertEqual(window["title"], "Lumarin - phone-orientation-6.jpg")
        left, top, right, bottom = window["client"]
        self.assertEqual((right - left, bottom - top), (300 + PANEL_WIDTH, 400))
        upright = h.batch_apply(PHONE, [])
        self.assertEqual(upright[:2], (300, 400))
        shot = self.assert_shows(app, window, upright, "upright")
        # Upright: the sky (blue) above, the ground (green) below, the sun
        # (yellow) in the upper right.
        sky = shot.pixel(left + 20, top + 20)
        ground = shot.pixel(left + 20, top + 380)
        sun = shot.pixel(left + 230, top + 70)
        self.assertGreater(sky[2], sky[0] + 60, shot.path)
        self.assertGreater(ground[1], ground[2] + 40, shot.path)
        self.assertTrue(sun[0] > 200 and sun[1] > 160 and sun[2] < 120, (sun, shot.path))

    def test_png_shows_exactly(self):
        app = self.start("png", os.path.join(FIXTURES, "png-rgb16.png"))
        window = app.main_window()
        self.assertEqual(window["title"], "Lumarin - png-rgb16.png")
        self.assert_shows(app, window, h.read_bmp24(os.path.join(FIXTURES, "png-rgb16.expected.bmp")), "png")

    def test_capital_bmp_extension_opens(self):
        photo = os.path.join(self.folder, "PHOTO.BMP")
        shutil.copy(h.SAMPLE, photo)
        app = self.start("photo-bmp", photo)
        window = app.main_window()
        self.assertEqual(window["title"], "Lumarin - PHOTO.BMP")
        self.assert_shows(app, window, h.read_bmp24(h.SAMPLE), "photo")

    def test_save_as_png_reads_back_identical(self):
        target = os.path.join(self.folder, "saved.png")
        app = self.start("save-png", PHONE)
        window = app.main_window()
        h.key("alt+f", "a")
        app.wait_for(lambda w: w.get("title") == "ファイルの保存", what="the save dialog")
        app.settle(1.5)  # let Wine draw the whole dialog: the screenshot shows its file types
        app.screenshot("save-dialog")
        h.type_text(h.windows_path(target))
        h.key("Return")
        for _ in range(50):
            if os.path.exists(target):
                break
            time.sleep(0.2)
        app.settle()
        with open(target, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        self.assertEqual(h.batch_apply(target, []), h.batch_apply(PHONE, []))
        window = app.main_window()
        self.assertEqual(window["title"], "Lumarin - saved.png")
        app.screenshot("saved")

    def test_save_as_jpeg_asks_the_quality(self):
        target = os.path.join(self.folder, "saved.jpg")
        app = self.start("save-jpeg", PHONE)
        app.main_window()
        h.key("alt+f", "a")
        app.wait_for(lambda w: w.get("title") == "ファイルの保存", what="the save dialog")
        app.settle(1.0)
        h.type_text(h.windows_path(target))
        h.key("Return")
        app.wait_for(lambda w: w.get("title") == "パラメータの入力", what="the quality dialog")
        app.settle(1.0)
        app.screenshot("quality-dialog")
        h.type_text("75")
        h.key("Return")
        for _ in range(50):
            if os.path.exists(target):
                break
            time.sleep(0.2)
        app.settle()
        with open(target, "rb") as f:
            self.assertEqual(f.read(3), b"\xff\xd8\xff")
        # lumarin-batch reads it back to the picture's size.
        width, height, _ = h.batch_apply(target, [])
        self.assertEqual((width, height), (300, 400))
        window = app.main_window()
        self.assertEqual(window["title"], "Lumarin - saved.jpg")
        app.screenshot("saved")

    def test_broken_png_warns_and_changes_nothing(self):
        broken = os.path.join(self.folder, "broken.png")
        with open(os.path.join(FIXTURES, "png-rgb.png"), "rb") as f:
            data = f.read()
        with open(broken, "wb") as f:
            f.write(data[:len(data) // 2])
        app = self.start("broken-png", h.SAMPLE)
        window = app.main_window()
        sample = h.read_bmp24(h.SAMPLE)
        self.assert_shows(app, window, sample, "before")
        h.key("alt+f", "o")
        app.wait_for(lambda w: w.get("title") == "ファイルを開く", what="the open dialog")
        app.settle(1.5)
        app.screenshot("open-dialog")
        h.type_text(h.windows_path(broken))
        h.key("Return")
        box = app.wait_for(lambda w: w.get("class") == "#32770" and w.get("title") == "Lumarin",
                           what="the warning box")
        self.assertIn("未対応のファイル形式です。\n\n%s: PNG ファイルが途中で切れています。" % h.windows_path(broken),
                      box["texts"])
        app.screenshot("warning")
        h.key("Return")
        app.settle()
        window = app.main_window()
        self.assertEqual(window["title"], "Lumarin - sample.bmp")
        self.assert_shows(app, window, sample, "unchanged")


if __name__ == "__main__":
    unittest.main(verbosity=2)

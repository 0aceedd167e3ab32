"""Saving and the messages of a file that does not open, as a user meets
them, in Japanese and in English: Ctrl+S on a processed JPEG opens Save As
in the photo's folder with its name and JPEG chosen, and Enter, Yes and
Enter again write it back at the offered quality; a truncated JPEG and a
HEIC photo (Wine's WIC has no HEIF codec) named on the command line are
told with the file and the reason, then the window opens empty.
Screenshots go to build/e2e-screenshots/save-*/.
"""
import os
import shutil
import tempfile
import time

import harness as h

FIXTURES = os.path.join(h.ROOT, "tests", "fixtures", "formats")
LANGUAGES = [("ja", h.JAPANESE), ("en", h.ENGLISH)]
SAVE_TITLE = {"ja": "ファイルの保存", "en": "Save As"}
QUALITY_TITLE = {"ja": "パラメータの入力", "en": "Enter Parameters"}
CUT_SHORT = {
    "ja": "未対応のファイル形式です。\n\n%s: JPEG ファイルが途中で切れています。",
    "en": "This file format is not supported.\n\n%s: The JPEG file is cut short.",
}
NO_HEIF_CODEC = {
    "ja": "%s: HEIF ファイルを開くには、Microsoft Store の「HEIF 画像拡張機能」と「HEVC ビデオ拡張機能」が必要です。",
    "en": "%s: To open HEIF files, install \"HEIF Image Extensions\" and \"HEVC Video Extensions\" "
          "from the Microsoft Store.",
}


class SaveSession(h.DesktopSession):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lumarin-save-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def copy(self, fixture, name):
        path = os.path.join(self.folder, name)
        shutil.copy(os.path.join(FIXTURES, fixture), path)
        return path

    def test_ctrl_s_on_a_jpeg_offers_its_name_and_writes_it_back(self):
        for language, locale in LANGUAGES:
            with self.subTest(language):
                photo = self.copy("jpeg-baseline-444.jpg", "photo-%s.jpg" % language)
                with open(photo, "rb") as f:
                    before = f.read()
                app = h.App("save-jpeg-" + language, [h.windows_path(photo)], locale=locale)
                self.addCleanup(app.kill)
                app.main_window()
                app.settle()
                h.key("ctrl+s")  # nothing to save yet: nothing comes up
                app.settle(1.0)
                self.assertFalse(any(w.get("title") == SAVE_TITLE[language] for w in h.probe_windows()))
                self.invert(language)
                h.key("ctrl+s")
                app.wait_for(lambda w: w.get("title") == SAVE_TITLE[language], what="the save dialog")
                app.settle(1.5)  # the whole dialog drawn: the name and the type it offers
                app.screenshot("save-as-offers-the-jpeg")
                h.key("Return")
                # Wine's file dialog asks before replacing the file, in a box
                # of its own caption that holds the question alone.
                app.wait_for(lambda w: w.get("title") == SAVE_TITLE[language] and len(w["texts"]) == 1,
                             what="the replace question")
                app.screenshot("replace-question")
                h.key("y")
                app.wait_for(lambda w: w.get("title") == QUALITY_TITLE[language],
                             what="the quality dialog")
                app.settle()
                app.screenshot("quality-offered")
                h.key("Return")
                for _ in range(50):
                    with open(photo, "rb") as f:
                        after = f.read()
                    if after != before:
                        break
                    time.sleep(0.2)
                self.assertNotEqual(after, before)
                self.assertEqual(after[:3], b"\xff\xd8\xff")
                window = app.main_window()
                self.assertEqual(window["title"], "Lumarin - photo-%s.jpg" % language)
                app.screenshot("saved")
                app.kill()

    def invert(self, language):
        menu = h.menu_commands(language=language)
        keys, _ = menu[40030]
        h.key("alt+" + h.xdotool_key_name(keys[0]))
        for k in keys[1:]:
            h.key(h.xdotool_key_name(k))
        time.sleep(0.6)

    def assert_told_then_empty(self, label, path, text, locale):
        app = h.App(label, [h.windows_path(path)], locale=locale)
        self.addCleanup(app.kill)
        box = app.wait_for(lambda w: w.get("class") == "#32770" and w.get("title") == "Lumarin",
                           what="the message")
        self.assertIn(text % h.windows_path(path), box["texts"])
        app.settle()
        app.screenshot("message")
        h.key("Return")
        window = app.main_window()
        self.assertEqual(window["title"], "Lumarin")
        left, top, right, bottom = window["client"]
        self.assertEqual((right - left, bottom - top), (665, 400))
        app.screenshot("empty-window")
        app.kill()

    def test_a_truncated_jpeg_on_the_command_line_is_told_then_the_window_opens_empty(self):
        with open(os.path.join(FIXTURES, "jpeg-baseline-444.jpg"), "rb") as f:
            data = f.read()
        for language, locale in LANGUAGES:
            with self.subTest(language):
                cut = os.path.join(self.folder, "cut-%s.jpg" % language)
                with open(cut, "wb") as f:
                    f.write(data[:len(data) * 2 // 3])
                self.assert_told_then_empty("save-cut-jpeg-" + language, cut, CUT_SHORT[language], locale)

    def test_a_heic_photo_without_a_windows_codec_names_the_extension_to_install(self):
        for language, locale in LANGUAGES:
            with self.subTest(language):
                photo = self.copy("heif-smooth.heic", "phone-%s.heic" % language)
                self.assert_told_then_empty("save-heic-" + language, photo, NO_HEIF_CODEC[language],
                                            locale)


if __name__ == "__main__":
    import unittest
    unittest.main(verbosity=2)

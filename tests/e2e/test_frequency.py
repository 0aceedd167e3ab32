"""The frequency domain as a user meets it: the power spectrum of the sample,
a band-pass and a Butterworth high-pass of a photograph, each chosen from the
menu, typed into its dialog (the type chosen with the arrow keys), looked at
in a screenshot and compared with lumarin-batch's result for the same file
and word. The photograph is ImageMagick's own built-in rose, enlarged; the
screenshots stay under build/e2e-screenshots/.
"""
import os
import shutil
import subprocess
import tempfile
import unittest

import harness as h


class FrequencySession(h.DesktopSession):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.menu = h.menu_commands()
        cls.folder = tempfile.mkdtemp(prefix="lumarin-frequency-")
        cls.addClassCleanup(shutil.rmtree, cls.folder, True)
        cls.photo = os.path.join(cls.folder, "rose.bmp")
        subprocess.run(["convert", "rose:", "-resize", "600%", "-type", "TrueColor",
                        "BMP3:" + cls.photo], check=True)

    def run_item(self, name, path, command_id, title, keys, word):
        """keys: what the user presses in the dialog, in order: a text to type
        or ("key", name)."""
        app = h.App(name, [h.windows_path(path)])
        self.addCleanup(app.kill)
        window = app.main_window()
        app.screenshot("before")
        if title:
            self.choose(command_id)
        else:
            # The submenu open, as the user sees it, before its item is chosen.
            keys, _ = self.menu[command_id]
            h.key("alt+" + h.xdotool_key_name(keys[0]))
            for k in keys[1:-1]:
                h.key(h.xdotool_key_name(k))
            app.settle()
            app.screenshot("menu")
            h.key(h.xdotool_key_name(keys[-1]))
        if title:
            app.wait_for(lambda w: w.get("title") == title, what="the dialog " + title)
            for k in keys:
                if isinstance(k, tuple):
                    h.key(k[1])
                else:
                    h.type_text(k)
            app.screenshot("dialog")
            h.key("Return")
        app.settle()
        self.assert_image_shows(app, window, h.batch_apply(path, [word]), "after")

    def test_spectrum_of_the_sample(self):
        self.run_item("spectrum-sample", h.SAMPLE, 40210, None, [], "spectrum")

    def test_bandpass_of_a_photo(self):
        self.run_item("bandpass-photo", self.photo, 40213, "バンドパスフィルタ",
                      ["4", ("key", "Tab"), "40"], "bandpass=4,40")

    def test_butterworth_highpass_of_a_photo(self):
        # Tab past the type list's Down (gauss -> butterworth) to the order.
        self.run_item("highpass-photo", self.photo, 40212, "ハイパスフィルタ",
                      ["6", ("key", "Tab"), ("key", "Down"), ("key", "Tab"), "3"],
                      "highpass=6,butterworth,3")


if __name__ == "__main__":
    unittest.main()

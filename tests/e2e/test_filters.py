"""The filters of any size and the automatic threshold as a user meets them:
a Gaussian blur of sigma 3 on the sample, a median of radius 3 on a picture
with salt-and-pepper noise, and Otsu's threshold on a photograph, each chosen
from the menu, typed into its dialog, looked at in a screenshot and compared
with lumarin-batch's result for the same file and word. The photograph is
ImageMagick's own built-in rose, enlarged; the screenshots stay under
build/e2e-screenshots/.
"""
import os
import shutil
import subprocess
import tempfile
import unittest

import harness as h


class FilterSession(h.DesktopSession):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.menu = h.menu_commands()
        cls.folder = tempfile.mkdtemp(prefix="lumarin-filters-")
        cls.addClassCleanup(shutil.rmtree, cls.folder, True)

    def start(self, name, path):
        app = h.App(name, [h.windows_path(path)])
        self.addCleanup(app.kill)
        return app

    def run_with_values(self, name, path, command_id, values, word):
        app = self.start(name, path)
        window = app.main_window()
        app.screenshot("before")
        self.choose(command_id)
        if values:
            app.wait_for(lambda w: w.get("title") == "パラメータの入力", what="the parameter dialog")
            for i, value in enumerate(values):
                if i:
                    # Past the slider beside the field to the next field.
                    h.key("Tab")
                    h.key("Tab")
                h.type_text(value)
            app.screenshot("dialog")
            h.key("Return")
        app.settle()
        self.assert_image_shows(app, window, h.batch_apply(path, [word]), "after")

    def test_gaussian_sigma_3(self):
        self.run_with_values("gauss-sigma-3", h.SAMPLE, 40200, ["3"], "gauss=3")

    def test_median_radius_3_on_salt_and_pepper_noise(self):
        noisy = os.path.join(self.folder, "salt-pepper.bmp")
        result = h.run_wine([h.BATCH, "apply", h.windows_path(h.SAMPLE), h.windows_path(noisy),
                             "noise-salt-pepper=15", "--seed", "3"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.run_with_values("median-r3-salt-pepper", noisy, 40202, ["3"], "median-r=3")

    def test_otsu_on_a_photo(self):
        photo = os.path.join(self.folder, "rose.bmp")
        subprocess.run(["convert", "rose:", "-resize", "600%", "-type", "TrueColor",
                        "BMP3:" + photo], check=True)
        self.run_with_values("otsu-photo", photo, 40124, [], "otsu")


if __name__ == "__main__":
    unittest.main()

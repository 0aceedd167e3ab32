"""The threshold and levels dialogs as a user meets them, on a soft grey
photo: 二値化's dialog shows the histogram with the threshold's line, 大津
puts in Otsu's value and OK leaves what lumarin-batch's otsu makes of the
photo (on a grey photo the two agree); 明るさ・コントラスト (Ctrl+L) with 自動
leaves what levels=auto makes. The screenshots show both dialogs.
"""
import os
import shutil
import subprocess
import tempfile

import harness as h


def make_photo(path):
    """A 320 x 240 grey photo of low contrast: light disks on a graded, noisy
    ground, every value between about 60 and 190."""
    args = [h.CONVERT, "-size", "320x240", "gradient:#505050-#707070", "-seed", "3",
            "-attenuate", "0.4", "+noise", "Gaussian", "-fill", "#b0b0b0",
            "-draw", "circle 90,90 130,90", "-draw", "circle 220,150 250,150",
            "-blur", "0x1", "-colorspace", "Gray", "-level", "0%,100%,1.0",
            "+level", "24%,75%", "-type", "TrueColor", "BMP3:" + path]
    subprocess.run(args, check=True)


class StripDialogsSession(h.MenuSession):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lumarin-e2e-strip ")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.photo = os.path.join(self.folder, "soft.bmp")
        make_photo(self.photo)

    def start(self, name):
        app = h.App(name, [h.windows_path(self.photo)])
        self.addCleanup(app.kill)
        return app

    def test_otsu_in_the_threshold_dialog_and_auto_in_levels(self):
        app = self.start("strip-dialogs")
        window = app.main_window()
        app.settle()
        self.choose(40122)  # 閾値を指定
        app.wait_for(lambda w: w.get("title") == "二値化", what="the threshold dialog")
        app.settle(0.3)
        h.type_text("100")
        app.settle(0.3)
        app.screenshot("threshold-dialog")
        h.key("alt+o")
        app.settle(0.3)
        app.screenshot("threshold-dialog-after-otsu")
        h.key("Return")
        app.settle()
        self.assert_image_shows(app, window, h.batch_apply(self.photo, ["otsu"]),
                                "binarized-by-otsu")

        h.key("ctrl+z")
        app.settle()
        h.key("ctrl+l")
        app.wait_for(lambda w: w.get("title") == "明るさ・コントラスト", what="the levels dialog")
        app.settle(0.3)
        h.key("alt+a")
        app.settle(0.3)
        app.screenshot("levels-dialog-after-auto")
        h.key("Return")
        app.settle()
        self.assert_image_shows(app, window, h.batch_apply(self.photo, ["levels=auto"]),
                                "levels-auto")

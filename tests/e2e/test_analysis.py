"""Objects and profiles as a user meets them, on a photo of coins on a table:
after Otsu's binarization, 粒子解析 fills the objects window whose Ctrl+C is
what lumarin-batch measure --objects prints, and ラベリング paints the coins
by number (the view is what lumarin-batch's otsu and label give); and a line drawn
with Alt across a coin's edge plots its profile (Ctrl+K), before and after a
Gaussian, the copy being what lumarin-batch profile prints. The screenshots
show the labels, the table and the plots.
"""
import os
import time
import shutil
import subprocess
import tempfile
import unittest

import harness as h

COINS = [(50, 50, 22), (130, 45, 18), (215, 60, 25), (280, 140, 20), (60, 150, 16),
         (150, 130, 24), (230, 200, 19), (100, 205, 21), (180, 205, 12), (20, 220, 9)]


def make_coins(path):
    """A 320 x 240 photo of coins: bright, warm disks with soft edges on a
    darker, graded and noisy table."""
    args = [h.CONVERT, "-size", "320x240", "gradient:#5a5650-#7a746a", "-seed", "7",
            "-attenuate", "0.3", "+noise", "Gaussian", "-fill", "#e8c890"]
    for x, y, r in COINS:
        args += ["-draw", "circle %d,%d %d,%d" % (x, y, x + r, y)]
    args += ["-blur", "0x1", "-type", "TrueColor", "BMP3:" + path]
    subprocess.run(args, check=True)


def alt_drag(window, x0, y0, x1, y1):
    left, top = window["client"][0], window["client"][1]
    subprocess.run(["xdotool", "mousemove", str(left + x0), str(top + y0), "keydown", "alt",
                    "mousedown", "1"], check=True)
    for step in (4, 2, 1):
        subprocess.run(["xdotool", "mousemove", str(left + x0 + (x1 - x0) // step),
                        str(top + y0 + (y1 - y0) // step)], check=True)
    subprocess.run(["xdotool", "mouseup", "1", "keyup", "alt"], check=True)


class AnalysisSession(h.MenuSession):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="lumarin-e2e-analysis ")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.coins = os.path.join(self.folder, "coins.bmp")
        make_coins(self.coins)

    def start(self, name):
        app = h.App(name, [h.windows_path(self.coins)])
        self.addCleanup(app.kill)
        return app

    def batch(self, *args):
        done = h.run_wine([h.BATCH] + list(args))
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.decode("utf-8").replace("\r\n", "\n")

    def copied(self, start):
        text = ""
        for _ in range(20):
            text = h.clipboard_text()
            if text.startswith(start):
                break
            time.sleep(0.3)
        return text.replace("\r\n", "\n")

    def test_the_objects_table_and_the_labels_after_otsu(self):
        app = self.start("analysis-labels")
        window = app.main_window()
        app.settle()
        self.choose(40124)  # 大津の方法
        app.settle()
        binary = os.path.join(self.folder, "binary.bmp")
        h.run_wine([h.BATCH, "apply", h.windows_path(self.coins), h.windows_path(binary), "otsu"])

        self.choose(40221)  # 粒子解析: the dialog with its first values
        app.wait_for(lambda w: w.get("title") == "粒子解析", what="the objects dialog")
        app.settle(0.3)
        app.screenshot("particles-dialog")
        h.key("Return")
        objects = app.wait_for(lambda w: w.get("title") == "粒子解析の結果",
                               what="the objects window")
        app.settle()
        app.screenshot("objects-table")
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True)
        h.move_mouse(objects["client"][0] + 400, objects["client"][1] + 200)
        subprocess.run(["xdotool", "click", "1"], check=True)
        app.settle(0.3)
        h.key("ctrl+c")
        table = self.batch("measure", h.windows_path(binary), "--objects")
        self.assertEqual(self.copied("No\t"), table)
        self.assertEqual(len(table.strip("\n").split("\n")), len(COINS) + 1, table)

        # Back to the main window (a click on its panel) for the menu.
        h.move_mouse(window["client"][0] + 500, window["client"][1] + 300)
        subprocess.run(["xdotool", "click", "1"], check=True)
        app.settle(0.3)
        self.choose(40220)  # ラベリング: the same dialog's first part
        app.wait_for(lambda w: w.get("title") == "ラベリング", what="the labelling dialog")
        app.settle(0.3)
        app.screenshot("labelling-dialog")
        h.key("Return")
        app.settle(1.0)
        shot = app.screenshot("labelled-after-otsu")
        expected = h.batch_apply(self.coins, ["otsu", "label"])
        left, top = window["client"][0], window["client"][1]
        view = shot.region(left, top, 320, 240)
        self.assertEqual(view, expected[2], shot.path)
        colours = {view[i:i + 3] for i in range(0, len(view), 3)}
        self.assertEqual(len(colours), len(COINS) + 1, shot.path)

    def test_a_line_across_an_edge_plots_its_profile_before_and_after_a_gaussian(self):
        app = self.start("analysis-profile")
        window = app.main_window()
        app.settle()
        alt_drag(window, 100, 130, 200, 130)  # across the coin at (150, 130)
        app.settle()
        # The release of Alt left the menu bar alone: Down opens no menu.
        h.key("Down")
        app.settle(0.5)
        menus = [w for w in h.probe_windows() if w.get("class") == "#32768"]
        if menus:
            h.key("Escape", "Escape")
        self.assertEqual(menus, [], "the menu bar took the keyboard after Alt and a drag")
        h.key("ctrl+k")
        profile = app.wait_for(lambda w: w.get("title") == "プロファイル", what="the profile window")
        app.settle()
        h.move_mouse(profile["client"][0] + 300, profile["client"][1] + 150)
        app.settle(0.5)
        app.screenshot("profile-across-an-edge")
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True)
        subprocess.run(["xdotool", "click", "1"], check=True)
        app.settle(0.3)
        h.key("ctrl+c")
        self.assertEqual(self.copied("i,x,y"),
                         self.batch("profile", h.windows_path(self.coins), "100,130,200,130"))

        # Back to the main window (a click on its panel) for the menu.
        h.move_mouse(window["client"][0] + 500, window["client"][1] + 300)
        subprocess.run(["xdotool", "click", "1"], check=True)
        app.settle(0.3)
        self.choose(40200)  # ガウシアン
        app.wait_for(lambda w: w.get("title") == "パラメータの入力", what="the parameters")
        app.settle(0.3)
        h.type_text("3")
        h.key("Return")
        app.settle(1.5)
        app.screenshot("profile-after-a-gaussian")
        blurred = os.path.join(self.folder, "blurred.bmp")
        h.run_wine([h.BATCH, "apply", h.windows_path(self.coins), h.windows_path(blurred),
                    "gauss=3"])
        h.move_mouse(profile["client"][0] + 300, profile["client"][1] + 150)
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True)
        subprocess.run(["xdotool", "click", "1"], check=True)
        app.settle(0.3)
        h.key("ctrl+c")
        self.assertEqual(self.copied("i,x,y"),
                         self.batch("profile", h.windows_path(blurred), "100,130,200,130"))


if __name__ == "__main__":
    unittest.main()

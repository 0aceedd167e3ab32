"""Selections as a user meets them: a rectangle dragged with the mouse on the
real window, a median inside it with the untouched picture around it (checked
against lumarin-batch's median@region), the rectangle's outline at a fit zoom,
the copied session command run in a shell giving the view's pixels, and the
results window of 計測 with three rows whose copy is what lumarin-batch
measure prints.
"""
import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

import harness as h


def drag(window, x0, y0, x1, y1):
    """Drags with the left button from client point (x0, y0) to (x1, y1)."""
    left, top = window["client"][0], window["client"][1]
    subprocess.run(["xdotool", "mousemove", str(left + x0), str(top + y0), "mousedown", "1"], check=True)
    for step in (4, 2, 1):
        subprocess.run(["xdotool", "mousemove", str(left + x0 + (x1 - x0) // step),
                        str(top + y0 + (y1 - y0) // step)], check=True)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


class SelectionSession(h.DesktopSession):
    # Wide enough for the results window with all of its 23 columns.
    desktop = (1600, 1000)

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.menu = h.menu_commands()

    def start(self, name, path=h.SAMPLE):
        app = h.App(name, [h.windows_path(path)])
        self.addCleanup(app.kill)
        return app

    def choose(self, command_id):
        keys, _ = self.menu[command_id]
        h.key("alt+" + h.xdotool_key_name(keys[0]))
        for k in keys[1:]:
            h.key(h.xdotool_key_name(k))

    def view(self, app, window, label, width=400, height=300):
        shot = app.screenshot(label)
        return shot, shot.region(window["client"][0], window["client"][1], width, height)

    def wait_for_view(self, app, window, rgb, label):
        for _ in range(20):
            shot, region = self.view(app, window, label)
            if region == rgb:
                return shot
            app.settle(0.3)
        self.fail("the view of %s does not show the expected pixels" % shot.path)

    def test_a_median_inside_a_rectangle_leaves_the_picture_around_it(self):
        folder = tempfile.mkdtemp(prefix="lumarin-e2e-selection ")
        self.addCleanup(shutil.rmtree, folder, True)
        source = os.path.join(folder, "sample.bmp")
        shutil.copy(h.SAMPLE, source)
        app = self.start("selection-median", source)
        window = app.main_window()
        app.settle()
        drag(window, 50, 60, 249, 179)  # pixels 50..249 x 60..179
        app.settle()
        self.choose(40116)  # メディアン
        app.settle()
        shot, with_outline = self.view(app, window, "median-in-rectangle")
        expected = h.batch_apply(source, ["median@region=50,60,200,120"])
        untouched = h.batch_apply(source, [])
        # Away from the outline the view is the batch tool's result, and
        # outside the rectangle it is the picture as loaded.
        width = 400
        for y in (10, 59, 61, 100, 178, 200, 299):
            for x in (0, 49, 51, 120, 248, 250, 399):
                i = 3 * (y * width + x)
                on_edge = (x in (50, 249) and 60 <= y <= 179) or (y in (60, 179) and 50 <= x <= 249)
                if on_edge:
                    continue
                self.assertEqual(with_outline[i:i + 3], expected[2][i:i + 3], (x, y, shot.path))
                inside = 50 <= x <= 249 and 60 <= y <= 179
                if not inside:
                    self.assertEqual(with_outline[i:i + 3], untouched[2][i:i + 3], (x, y, shot.path))
        # The outline's pixels are black or white dashes.
        edge = {tuple(with_outline[3 * (60 * width + x):3 * (60 * width + x) + 3]) for x in range(52, 248)}
        self.assertEqual(edge, {(0, 0, 0), (255, 255, 255)}, shot.path)

        # Without the selection the view is exactly the batch tool's result.
        h.key("Escape")
        self.wait_for_view(app, window, expected[2], "median-deselected")

        # The copied session command, run in a shell, gives the same pixels.
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True)
        h.key("ctrl+shift+c")
        line = ""
        for _ in range(20):
            line = h.clipboard_text()
            if line.startswith("lumarin-batch"):
                break
            app.settle(0.3)
        self.assertTrue(line.endswith(" median@region=50,60,200,120"), line)
        command = "wine %s%s" % (shlex.quote(h.BATCH), line[len("lumarin-batch"):])
        done = subprocess.run(command, shell=True, env=h.wine_env(), capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace"))
        self.assertEqual(h.read_bmp24(os.path.join(folder, "sample-lumarin.bmp"))[2], expected[2])

    def test_the_rectangle_shows_at_a_fit_zoom(self):
        folder = tempfile.mkdtemp(prefix="lumarin-e2e-")
        self.addCleanup(shutil.rmtree, folder, True)
        big = os.path.join(folder, "big.bmp")
        subprocess.run([h.CONVERT, h.SAMPLE, "-resize", "3200x2400!", "-type", "TrueColor",
                        "BMP3:" + big], check=True)
        app = self.start("selection-fit", big)
        window = app.main_window()
        app.settle()
        self.assertRegex(window["title"], r"\(\d+%\)$")  # shown whole, at a fit zoom
        drag(window, 100, 80, 300, 240)
        app.settle()
        shot = app.screenshot("rectangle-at-fit-zoom")
        left, top = window["client"][0], window["client"][1]
        top_edge = {shot.pixel(left + x, top + 80) for x in range(104, 296)}
        self.assertEqual(top_edge, {(0, 0, 0), (255, 255, 255)}, shot.path)
        left_edge = {shot.pixel(left + 100, top + y) for y in range(84, 236)}
        self.assertEqual(left_edge, {(0, 0, 0), (255, 255, 255)}, shot.path)

    def test_measure_fills_the_results_window_whose_copy_is_what_the_batch_tool_prints(self):
        app = self.start("selection-measure")
        window = app.main_window()
        app.settle()
        h.key("ctrl+m")  # the whole image
        drag(window, 50, 60, 249, 179)
        app.settle()
        h.key("ctrl+m")
        drag(window, 300, 200, 339, 229)
        app.settle()
        h.key("ctrl+m")
        results = app.wait_for(lambda w: w.get("title") == "計測結果", what="the results window")
        app.settle()
        app.screenshot("results-three-rows")
        # Every column shows, beside the main window and not over it, inside
        # the desktop.
        r, m = results["window"], window["window"]
        self.assertTrue(r[1] >= m[3] or r[0] >= m[2] or r[3] <= m[1] or r[2] <= m[0], (r, m))
        self.assertTrue(r[0] >= 0 and r[1] >= 0 and r[2] <= h.current_desktop[0]
                        and r[3] <= h.current_desktop[1], r)
        # Ctrl+C with no row selected copies every row. A click on the list
        # below its rows gives the window the keyboard and selects none.
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True)
        h.move_mouse(results["client"][0] + 300, results["client"][1] + 150)
        subprocess.run(["xdotool", "click", "1"], check=True)
        app.settle(0.3)
        h.key("ctrl+c")
        text = ""
        for _ in range(20):
            text = h.clipboard_text()
            if text.startswith("No\t"):
                break
            app.settle(0.3)
        lines = text.replace("\r\n", "\n").strip("\n").split("\n")
        self.assertEqual(len(lines), 4, text)

        def measured(*region):
            args = [h.BATCH, "measure", h.windows_path(h.SAMPLE)] + list(region)
            done = h.run_wine(args)
            self.assertEqual(done.returncode, 0, done.stderr)
            return done.stdout.decode("utf-8").replace("\r\n", "\n").strip("\n").split("\n")

        whole = measured()
        self.assertEqual(lines[0], whole[0])
        self.assertEqual(lines[1], whole[1])
        for number, region, line in ((2, "50,60,200,120", lines[2]), (3, "300,200,40,30", lines[3])):
            row = measured("--region", region)[1].split("\t")
            row[0] = str(number)
            self.assertEqual(line, "\t".join(row))
        self.assertTrue(results)


if __name__ == "__main__":
    unittest.main()

"""Pictures larger than the screen, as a user meets them in a 1600 x 1200
desktop: the window opens inside the desktop at the fit zoom with the panel
in sight, Ctrl+1 and Ctrl+End bring the image's bottom-right corner pixel for
pixel, the readout under the mouse there names the right pixels, Ctrl+Home and
Ctrl++ show 2 x 2 blocks, and a small image looks exactly as it always did.
Screenshots land under build/e2e-screenshots/.
"""
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

import harness as h

DESKTOP = (1600, 1200)
BACKGROUND = (164, 164, 175)
PANEL_FILL = (197, 193, 178)
PANEL_FRAME = (67, 63, 48)
PANEL = 265


def fraction(num, den):
    from math import gcd
    g = gcd(num, den)
    return num // g, den // g


class ViewSession(h.DesktopSession):
    desktop = DESKTOP

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = tempfile.mkdtemp(prefix="lumarin-view-")
        cls.addClassCleanup(shutil.rmtree, cls.folder, True)
        # Colour noise (a colour that is not gray gets noise in each channel
        # of its own), so that a pixel-for-pixel match cannot happen by chance.
        cls.big = os.path.join(cls.folder, "big.bmp")
        subprocess.run([h.CONVERT, "-seed", "3", "-size", "3000x2200", "xc:rgb(128,127,126)", "+noise", "Random",
                        "-type", "TrueColor", "BMP3:" + cls.big], check=True)
        cls.big_pixels = h.read_bmp24(cls.big)

    def start(self, name, path):
        app = h.App(name, [h.windows_path(path)])
        self.addCleanup(app.kill)
        return app

    def big_pixel(self, x, y):
        width, _, rgb = self.big_pixels
        i = (y * width + x) * 3
        return tuple(rgb[i:i + 3])

    def box_average(self, zoom, c, r):
        """View pixel (c, r) of the big image at zoom (num, den) below 100 %:
        the exact average of the image area it covers, truncated."""
        num, den = zoom
        width, height, _ = self.big_pixels

        def overlaps(index, length):
            start, end = index * den, min((index + 1) * den, length * num)
            for i in range(start // num, (end - 1) // num + 1):
                yield i, min((i + 1) * num, end) - max(i * num, start)

        sums, total = [0, 0, 0], 0
        for y, wy in overlaps(r, height):
            for x, wx in overlaps(c, width):
                p = self.big_pixel(x, y)
                for k in range(3):
                    sums[k] += wx * wy * p[k]
                total += wx * wy
        return tuple(s // total for s in sums)

    def assert_panel(self, shot, client):
        left, top, right, bottom = client
        self.assertEqual(shot.pixel(right - PANEL + 1, top + 200), PANEL_FRAME, shot.path)
        self.assertEqual(shot.pixel(right - 2, bottom - 2), PANEL_FRAME, shot.path)
        self.assertEqual(shot.pixel(right - 100, top + 300), PANEL_FILL, shot.path)

    def test_a_large_image_opens_inside_the_desktop_at_the_fit_zoom(self):
        app = self.start("large-fit", self.big)
        window = app.main_window()
        wl, wt, wr, wb = window["window"]
        self.assertTrue(0 <= wl and 0 <= wt and wr <= DESKTOP[0] and wb <= DESKTOP[1], window)
        left, top, right, bottom = window["client"]
        view_width, view_height = right - left - PANEL, bottom - top
        # The fit zoom: the tighter side fills the view.
        if view_width * 2200 <= view_height * 3000:
            zoom = fraction(view_width, 3000)
        else:
            zoom = fraction(view_height, 2200)
        percent = zoom[0] * 100 // zoom[1]
        self.assertEqual(window["title"], "Lumarin - big.bmp (%d%%)" % percent)
        app.settle(1)
        shot = app.screenshot("fit")
        self.assert_panel(shot, window["client"])
        content = (3000 * zoom[0] + zoom[1] - 1) // zoom[1], (2200 * zoom[0] + zoom[1] - 1) // zoom[1]
        self.assertLessEqual(content[0], view_width)
        self.assertLessEqual(content[1], view_height)
        # Box averages at spots over the whole picture, its last pixels too.
        spots = [(0, 0), (content[0] - 1, content[1] - 1), (content[0] - 1, 0), (0, content[1] - 1)]
        spots += [(content[0] * i // 7, content[1] * j // 5) for i in range(1, 7) for j in range(1, 5)]
        for c, r in spots:
            self.assertEqual(shot.pixel(left + c, top + r), self.box_average(zoom, c, r),
                             "view pixel %d,%d in %s" % (c, r, shot.path))
        # The view background beyond the picture, if the view is wider or taller.
        if content[0] < view_width:
            self.assertEqual(shot.pixel(left + content[0], top + 10), BACKGROUND)
        if content[1] < view_height:
            self.assertEqual(shot.pixel(left + 10, top + content[1]), BACKGROUND)

    def find_corner(self, shot, client):
        """The scroll bars' thickness at which the view's visible corner shows
        the image's bottom-right 200 x 150 pixels exactly, or None."""
        left, top, right, bottom = client
        width, height, rgb = self.big_pixels
        want = b"".join(rgb[((height - 150 + y) * width + width - 200) * 3:
                            ((height - 150 + y) * width + width) * 3] for y in range(150))
        for bar in range(8, 33):
            visible_right, visible_bottom = right - PANEL - bar, bottom - bar
            got = shot.region(visible_right - 200, visible_bottom - 150, 200, 150)
            if got == want:
                return bar
        return None

    def test_actual_size_scrolling_the_readout_and_zooming_in(self):
        app = self.start("large-keys", self.big)
        window = app.main_window()
        left, top, right, bottom = window["client"]
        view_width = right - left - PANEL
        h.key("ctrl+1")
        app.settle()
        self.assertEqual(app.main_window()["title"], "Lumarin - big.bmp")
        h.key("ctrl+End")
        app.settle(1)
        shot = app.screenshot("bottom-right")
        bar = self.find_corner(shot, window["client"])
        self.assertIsNotNone(bar, "the bottom-right corner is not in %s" % shot.path)
        self.assert_panel(shot, window["client"])

        # The mouse over the image's pixel (2997, 2197): two from each last one.
        visible_right, visible_bottom = view_width - bar, bottom - top - bar
        x, y = visible_right - 3, visible_bottom - 3
        h.move_mouse(left + x, top + y)
        app.settle(0.8)
        shot = app.screenshot("readout-at-the-corner")
        for r in range(7):
            for q in range(7):
                px, py = 2997 + q - 3, 2197 + r - 3
                expected = self.big_pixel(px, py) if px < 3000 and py < 2200 else BACKGROUND
                cx = left + view_width + 10 + 35 * q + 30
                cy = bottom - 255 + 35 * r + 31
                self.assertEqual(shot.pixel(cx, cy), expected, "cell %d,%d in %s" % (r, q, shot.path))

        # Back to the top-left corner, one step in about the view's centre:
        # each image pixel is a 2 x 2 block.
        h.key("ctrl+Home")
        app.settle()
        h.key("ctrl+plus")
        app.settle(1)
        self.assertEqual(app.main_window()["title"], "Lumarin - big.bmp (200%)")
        shot = app.screenshot("zoomed-in")
        visible_width, visible_height = view_width - bar, bottom - top - bar
        # The centre pixel kept its image point: scroll = centre + 1 on each axis.
        sx, sy = visible_width // 2 + 1, visible_height // 2 + 1
        for vy in range(0, 240):
            for vx in range(0, 320, 3):
                expected = self.big_pixel((sx + vx) // 2, (sy + vy) // 2)
                self.assertEqual(shot.pixel(left + vx, top + vy), expected,
                                 "view pixel %d,%d in %s" % (vx, vy, shot.path))

    def test_a_small_image_looks_exactly_as_before(self):
        app = self.start("small", h.SAMPLE)
        window = app.main_window()
        self.assertEqual(window["title"], "Lumarin - sample.bmp")
        left, top, right, bottom = window["client"]
        self.assertEqual((right - left, bottom - top), (665, 400))
        width, height, rgb = h.batch_apply(h.SAMPLE, [])
        for _ in range(20):
            shot = app.screenshot("sample")
            if shot.region(left, top, width, height) == rgb:
                break
            time.sleep(0.3)
        self.assertEqual(shot.region(left, top, width, height), rgb, shot.path)
        # Below the picture the view background, with no scroll bar anywhere.
        self.assertEqual(shot.region(left, top + height, 400, 100), bytes(BACKGROUND) * 400 * 100)
        self.assert_panel(shot, window["client"])

    def test_screenshot_of_a_photo_at_the_fit_zoom_with_the_readout(self):
        photo = os.path.join(self.folder, "photo.bmp")
        subprocess.run([h.CONVERT, "-seed", "7", "-size", "400x300", "plasma:fractal", "-resize", "4000x3000!",
                        "-type", "TrueColor", "BMP3:" + photo], check=True)
        app = self.start("photo", photo)
        window = app.main_window()
        self.assertRegex(window["title"], r"^Lumarin - photo\.bmp \(\d+%\)$")
        left, top, right, bottom = window["client"]
        for (x, y) in [(300, 200), (700, 600)]:
            h.move_mouse(left + x, top + y)
            app.settle(0.8)
            shot = app.screenshot("photo-mouse-%d-%d" % (x, y))
            self.assert_panel(shot, window["client"])
            # The centre cell shows what the view shows under the mouse, give
            # or take the neighbouring image pixels that the view averages.
            cell = shot.pixel(right - PANEL + 10 + 35 * 3 + 30, bottom - 255 + 35 * 3 + 31)
            under = shot.pixel(left + x, top + y)
            self.assertTrue(all(abs(a - b) <= 24 for a, b in zip(cell, under)), (cell, under, shot.path))


if __name__ == "__main__":
    unittest.main(verbosity=2)

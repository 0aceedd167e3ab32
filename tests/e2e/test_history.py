"""Undo, redo, the clipboard and the session as a command line, as a user
meets them: the keys of the Edit menu pressed on the real window, the view
checked on screenshots against lumarin-batch, a bitmap and a PNG pasted from
the X display's clipboard, and the command that 操作をコマンドとしてコピー puts on the
clipboard read back from the X display and run in a shell and in cmd.exe.
"""
import os
import re
import shlex
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

import harness as h

SHORTCUTS = {
    40005: "Ctrl+O", 40006: "Ctrl+S", 40009: "Ctrl+Shift+S", 40137: "F1",
    40140: "Ctrl+Z", 40141: "Ctrl+Y", 40142: "Ctrl+C", 40143: "Ctrl+V", 40144: "Ctrl+Shift+C",
}


def write_rgba_png(path, pixels):
    """Writes (width, height, top-down RGB bytes) as an 8-bit RGBA PNG whose
    alpha varies, as a browser's copied picture may: Lumarin skips alpha."""
    width, height, rgb = pixels

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            i = 3 * (y * width + x)
            rows += rgb[i:i + 3] + bytes([(x + y) % 256])
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))


class HistorySession(h.DesktopSession):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.shortcuts = {}
        cls.menu = h.menu_commands(cls.shortcuts)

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

    def assert_view_shows(self, app, window, pixels, label):
        width, height, rgb = pixels
        for _ in range(20):
            shot, region = self.view(app, window, label, width, height)
            if region == rgb:
                return
            app.settle(0.3)
        self.fail("the view of %s does not show the expected pixels" % shot.path)

    def test_labels_show_their_keys(self):
        self.assertEqual({i: self.shortcuts.get(i) for i in SHORTCUTS}, SHORTCUTS)

    def test_undo_and_redo_by_keys_step_through_ntsc_and_median(self):
        app = self.start("undo-redo")
        window = app.main_window()
        states = [h.batch_apply(h.SAMPLE, []), h.batch_apply(h.SAMPLE, ["gray-ntsc"]),
                  h.batch_apply(h.SAMPLE, ["gray-ntsc", "median"])]
        self.choose(40022)  # NTSC加重平均
        self.assert_view_shows(app, window, states[1], "ntsc")
        self.choose(40116)  # メディアン
        self.assert_view_shows(app, window, states[2], "median")

        # The Edit menu names the step that Ctrl+Z takes back.
        h.key("alt+e")
        app.wait_for(lambda w: w.get("class") == "#32768", what="the Edit menu")
        app.settle(0.3)
        app.screenshot("edit-menu-undo-median")
        h.key("Escape", "Escape")
        app.settle(0.3)

        for label, state in [("undo-1", 1), ("undo-2", 0)]:
            h.key("ctrl+z")
            self.assert_view_shows(app, window, states[state], label)
        for label, state in [("redo-1", 1), ("redo-2", 2)]:
            h.key("ctrl+y")
            self.assert_view_shows(app, window, states[state], label)

    def test_a_bitmap_put_on_the_x_clipboard_pastes_into_an_empty_window(self):
        app = h.App("paste", [])
        self.addCleanup(app.kill)
        window = app.main_window()
        # xclip serves the selection for as long as it runs (-quiet keeps it
        # in the foreground, so that the test can end it).
        server = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", "image/bmp",
                                   "-i", h.SAMPLE], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(server.wait)
        self.addCleanup(server.terminate)
        app.settle()
        h.key("ctrl+v")
        window = app.wait_for(lambda w: w.get("class") == "Lumarin" and "クリップボード" in w.get("title", ""),
                              what="the pasted image")
        self.assertEqual(window["title"], "Lumarin - クリップボード")
        self.assert_view_shows(app, window, h.batch_apply(h.SAMPLE, []), "pasted")

    def test_a_png_put_on_the_x_clipboard_pastes_into_an_empty_window(self):
        folder = tempfile.mkdtemp(prefix="lumarin-e2e-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        png = os.path.join(folder, "copied.png")
        pixels = h.batch_apply(h.SAMPLE, ["flip-vertical"])  # not the bitmap test's picture
        write_rgba_png(png, pixels)
        app = h.App("paste-png", [])
        self.addCleanup(app.kill)
        app.main_window()
        server = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-t", "image/png",
                                   "-i", png], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(server.wait)
        self.addCleanup(server.terminate)
        app.settle()
        h.key("ctrl+v")
        window = app.wait_for(lambda w: w.get("class") == "Lumarin" and "クリップボード" in w.get("title", ""),
                              what="the pasted PNG")
        self.assertEqual(window["title"], "Lumarin - クリップボード")
        self.assert_view_shows(app, window, pixels, "pasted-png")

    def test_the_copied_command_gives_the_pixels_of_the_view_noise_included(self):
        # A folder with a blank, Japanese letters and what cmd.exe would
        # otherwise take as its own, so that the quoting counts.
        folder = tempfile.mkdtemp(prefix="lumarin history 写真 & (x) ^ ")
        self.addCleanup(shutil.rmtree, folder, True)
        source = os.path.join(folder, "sample.bmp")
        shutil.copy(h.SAMPLE, source)
        app = self.start("copy-command", source)
        window = app.main_window()
        self.choose(40022)
        self.choose(40114)  # ごま塩
        app.wait_for(lambda w: w.get("title") == "パラメータの入力", what="the parameter dialog")
        h.type_text("5")
        h.key("Return")
        app.settle()
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "/dev/null"], check=True)
        h.key("ctrl+shift+c")
        line = ""
        for _ in range(20):
            line = h.clipboard_text()
            if line.startswith("lumarin-batch"):
                break
            app.settle(0.3)
        expected_in = h.windows_path(source)
        expected_out = h.windows_path(os.path.join(folder, "sample-lumarin.bmp"))
        self.assertRegex(line, r'^lumarin-batch apply "%s" "%s" gray-ntsc noise-salt-pepper=5@\d+$'
                         % (re.escape(expected_in), re.escape(expected_out)))
        shot, shown = self.view(app, window, "after-noise")

        # The line as it stands, in a POSIX shell, with lumarin-batch.exe under Wine.
        out = os.path.join(folder, "sample-lumarin.bmp")
        command = "wine %s%s" % (shlex.quote(h.BATCH), line[len("lumarin-batch"):])
        done = subprocess.run(command, shell=True, env=h.wine_env(), capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace"))
        self.assertEqual(h.read_bmp24(out)[2], shown, shot.path)

        # And typed into cmd.exe, in the folder that holds lumarin-batch.exe.
        # Wine's cmd reads what it is given in the prefix's ANSI code page,
        # which has no Japanese letters: the same line runs on a copy in a
        # folder whose name has them replaced.
        plain = folder.replace("写真", "x")
        os.makedirs(plain)
        self.addCleanup(shutil.rmtree, plain, True)
        shutil.copy(h.SAMPLE, plain)
        plain_line = line.replace(h.windows_path(folder), h.windows_path(plain))
        done = subprocess.run(["wine", "cmd.exe"], input=(plain_line + "\r\nexit\r\n").encode("ascii"),
                              cwd=os.path.dirname(h.BATCH), env=h.wine_env(), capture_output=True,
                              timeout=120)
        self.assertEqual(done.returncode, 0, done.stdout.decode("utf-8", "replace"))
        self.assertEqual(h.read_bmp24(os.path.join(plain, "sample-lumarin.bmp"))[2], shown, shot.path)


if __name__ == "__main__":
    unittest.main()

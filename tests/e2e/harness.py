"""The end-to-end tests' view of Lumarin: the real Lumarin.exe under Wine in
an Xvfb display of the tests' own, driven only by keyboard and mouse (xdotool)
and seen only through screenshots (import), with lumarin-batch.exe computing
what the window must show.

Wine runs every program of the tests' prefix in one virtual desktop, so title
bars are drawn and the window probe (lumarin-e2e-probe.exe) can list the
windows, their rectangles and the texts of message boxes.
"""
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.path.join(ROOT, "build", "windows")
LUMARIN = os.path.join(BUILD, "app", "Lumarin.exe")
BATCH = os.path.join(BUILD, "cli", "lumarin-batch.exe")
PROBE = os.path.join(BUILD, "tests", "e2e", "probe", "lumarin-e2e-probe.exe")
SAMPLE = os.path.join(ROOT, "samples", "sample.bmp")
# Lumarin.ini beside Lumarin.exe, whose folder in the build tree is writable.
SETTINGS = os.path.join(BUILD, "app", "Lumarin.ini")
PREFIX = os.path.join(ROOT, "build", "wineprefix-e2e")
SHOTS = os.path.join(ROOT, "build", "e2e-screenshots")
# The desktop's size unless a test class asks for another (Display(size)).
DESKTOP = (1400, 1000)
# The size of the desktop that runs now, for reading screenshots.
current_desktop = DESKTOP
# ImageMagick's own convert: PATH may hold a stand-in first.
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"


# Wine takes the display language from LC_ALL: the tests read the Japanese
# window unless one asks for English (ENGLISH) for its run of Lumarin.
JAPANESE = "ja_JP.UTF-8"
ENGLISH = "en_US.UTF-8"


def wine_env(locale=JAPANESE):
    env = dict(os.environ)
    env.update(WINEPREFIX=PREFIX, WINEDEBUG="-all", WINEARCH="win64", LC_ALL=locale,
               WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d")
    return env


def windows_path(path):
    """The path as the Windows programs see it (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def set_desktop_size(size):
    """Sets the virtual desktop's size in the prefix's registry, which Wine
    reads when its server starts; waits for a running server to end first."""
    subprocess.run(["wineserver", "-w"], env=wine_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(PREFIX, "user.reg")
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read()
    pattern = re.compile(r'(\[Software\\\\Wine\\\\Explorer\\\\Desktops\][^\[]*?"Default"=")\d+x\d+(")')
    text, count = pattern.subn(r"\g<1>%dx%d\g<2>" % size, text)
    if count != 1:
        raise RuntimeError("no virtual desktop size in " + path)
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(text)


class Display:
    """A private Xvfb and the tests' Wine prefix with its virtual desktop of
    size (width, height)."""

    def __init__(self, size=DESKTOP):
        self.xvfb = None
        self.display = None
        self.size = size

    def start(self):
        global current_desktop
        env = dict(wine_env(), LUMARIN_WINEPREFIX=PREFIX, LUMARIN_WINE_DESKTOP="%dx%d" % DESKTOP)
        subprocess.run(["bash", os.path.join(ROOT, "scripts", "wine-prefix.sh")], env=env, check=True)
        set_desktop_size(self.size)
        current_desktop = self.size
        for n in range(150, 250):
            if os.path.exists("/tmp/.X11-unix/X%d" % n) or os.path.exists("/tmp/.X%d-lock" % n):
                continue
            self.xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "%dx%dx24" % self.size, "-nolisten", "tcp"],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists("/tmp/.X11-unix/X%d" % n):
                    break
                time.sleep(0.05)
            if self.xvfb.poll() is None:
                self.display = ":%d" % n
                os.environ["DISPLAY"] = self.display
                return
        raise RuntimeError("could not start Xvfb")

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=wine_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=wine_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()


def run_wine(args, timeout=60, locale=JAPANESE):
    return subprocess.run(["wine"] + args, env=wine_env(locale), capture_output=True,
                          timeout=timeout)


def probe_windows():
    """Visible top-level windows of the desktop as dictionaries."""
    # A Wine process that starts while the desktop is still coming up can
    # hang; a fresh one then works.
    for attempt in range(4):
        try:
            out = run_wine([PROBE, "windows"], timeout=15).stdout.decode("utf-8", "replace")
            break
        except subprocess.TimeoutExpired:
            if attempt == 3:
                raise
    windows = []
    for line in out.splitlines():
        fields = line.split("\t")
        entry = {"texts": []}
        for field in fields:
            key, _, value = field.partition("=")
            if key == "text":
                entry["texts"].append(value.replace("\\n", "\n"))
            else:
                entry[key] = value
        for key in ("window", "client"):
            if key in entry:
                entry[key] = tuple(int(v) for v in entry[key].split(","))
        windows.append(entry)
    return windows


def menu_commands(shortcuts=None, language="ja"):
    """id -> (mnemonic keys, label path), from the main menu's description in
    language ("ja" or "en"), as Lumarin.exe builds its menu. A dictionary
    passed as shortcuts receives id -> the key its label shows."""
    out = run_wine([PROBE, "menu", windows_path(LUMARIN), language]).stdout.decode("utf-8")
    table = {}
    for line in out.splitlines():
        ident, keys, path, shortcut = line.split("\t")
        table[int(ident)] = (keys.split(" "), path)
        if shortcuts is not None and shortcut:
            shortcuts[int(ident)] = shortcut
    return table


def clipboard_text(timeout=10):
    """The X display's CLIPBOARD as text (Wine offers CF_UNICODETEXT as UTF8_STRING)."""
    end = time.time() + timeout
    while True:
        done = subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"],
                              capture_output=True, timeout=10)
        if done.returncode == 0 and done.stdout:
            return done.stdout.decode("utf-8")
        if time.time() > end:
            return ""
        time.sleep(0.3)


def key(*keys, delay=60):
    subprocess.run(["xdotool", "key", "--delay", str(delay)] + list(keys), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def move_mouse(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
    # One more pixel and back: makes sure the move reaches the window as a
    # motion event even when the pointer was already there.
    subprocess.run(["xdotool", "mousemove_relative", "--", "1", "0"], check=True)
    subprocess.run(["xdotool", "mousemove_relative", "--", "-1", "0"], check=True)


def xdotool_key_name(letter):
    return letter.lower() if letter.isalpha() else {"-": "minus"}.get(letter, letter)


class Screenshot:
    def __init__(self, path):
        self.path = path
        raw = subprocess.run([CONVERT, path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        self.width, self.height = current_desktop
        if len(raw) != self.width * self.height * 3:
            ident = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True).stdout.split()
            self.width, self.height = int(ident[0]), int(ident[1])
        self.rgb = raw

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def region(self, left, top, width, height):
        rows = []
        for y in range(top, top + height):
            i = (y * self.width + left) * 3
            rows.append(self.rgb[i:i + width * 3])
        return b"".join(rows)


def read_bmp24(path):
    """(width, height, top-down RGB bytes) of a 24-bit BMP written by lumarin-batch."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    assert bits == 24, path
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for row in range(height - 1, -1, -1):
        start = offset + row * stride
        line = data[start:start + width * 3]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::3], line[1::3], line[0::3]
        rows.append(bytes(rgb))
    return width, height, b"".join(rows)


class App:
    """One run of Lumarin.exe."""

    def __init__(self, test_name, args=(), keep_settings=False, locale=JAPANESE):
        # Every run starts as a first run unless it asks for what the last one saved.
        if not keep_settings and os.path.exists(SETTINGS):
            os.remove(SETTINGS)
        self.shots = os.path.join(SHOTS, test_name)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots, exist_ok=True)
        self.count = 0
        self.process = subprocess.Popen(["wine", LUMARIN] + list(args), env=wine_env(locale),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def wait_for(self, predicate, timeout=30, what="window"):
        end = time.time() + timeout
        while time.time() < end:
            for window in probe_windows():
                if predicate(window):
                    return window
            time.sleep(0.2)
        raise AssertionError("timed out waiting for " + what)

    def main_window(self, timeout=30):
        return self.wait_for(lambda w: w.get("class") == "Lumarin", timeout, "the main window")

    def screenshot(self, label):
        self.count += 1
        path = os.path.join(self.shots, "%02d-%s.png" % (self.count, label))
        subprocess.run(["import", "-window", "root", path], check=True)
        return Screenshot(path)

    def settle(self, seconds=0.6):
        time.sleep(seconds)

    def close(self, timeout=20):
        if self.process.poll() is None:
            try:
                self.process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
        return self.process.returncode

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def batch_apply(source, ops, seed=None):
    """Runs lumarin-batch.exe apply on source; returns the output's pixels."""
    out_dir = tempfile.mkdtemp(prefix="lumarin-e2e-")
    out = os.path.join(out_dir, "out.bmp")
    if ops:
        args = [BATCH, "apply", windows_path(source), windows_path(out)] + list(ops)
    else:
        args = [BATCH, "convert", windows_path(source), windows_path(out)]
    if seed is not None:
        args += ["--seed", str(seed)]
    result = run_wine(args)
    assert result.returncode == 0, result.stderr.decode("utf-8", "replace")
    pixels = read_bmp24(out)
    shutil.rmtree(out_dir, ignore_errors=True)
    return pixels


class DesktopSession(unittest.TestCase):
    """A test class whose tests share one Xvfb and virtual desktop of size
    desktop, brought up before the first test and stopped after the last."""

    desktop = DESKTOP
    display = None

    @classmethod
    def setUpClass(cls):
        cls.display = Display(cls.desktop)
        cls.display.start()
        cls.addClassCleanup(cls.display.stop)
        probe_windows()  # brings the virtual desktop up before the first test

    menu = None

    def choose(self, command_id):
        """Chooses menu item command_id by its mnemonic keys, as a user types them."""
        if type(self).menu is None:
            type(self).menu = menu_commands()
        keys, _ = type(self).menu[command_id]
        key("alt+" + xdotool_key_name(keys[0]))
        for k in keys[1:]:
            key(xdotool_key_name(k))

    def assert_image_shows(self, app, window, pixels, label):
        """Takes screenshots until the window's image region shows pixels
        (width, height, rgb), for a few seconds; fails if it never does."""
        width, height, rgb = pixels
        left, top = window["client"][0], window["client"][1]
        for _ in range(30):
            shot = app.screenshot(label)
            if shot.region(left, top, width, height) == rgb:
                return shot
            time.sleep(0.3)
        self.fail("the image region of %s does not show the expected pixels" % shot.path)

class MenuSession(DesktopSession):
    """A DesktopSession whose tests choose main-menu items as a user does,
    through the mnemonics of the menu read once from Lumarin.exe."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.menu = menu_commands()

"""Lumarin in English (Wine's display language from LC_ALL=en_US.UTF-8): the
menus against their description in English, the parameter dialog of the
gamma correction, the histogram and results windows and the save prompt,
each in a screenshot under build/e2e-screenshots/english/, then View >
Language back to Japanese with the image kept.
"""
import time

import harness as h


class EnglishSession(h.DesktopSession):

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.menu = h.menu_commands(language="en")

    def choose(self, command_id):
        keys, _ = self.menu[command_id]
        h.key("alt+" + h.xdotool_key_name(keys[0]))
        for k in keys[1:]:
            h.key(h.xdotool_key_name(k))

    def test_window_dialogs_and_prompt_speak_english(self):
        self.assertEqual(self.menu[40133][1], "&Image > &Adjust > &Gamma Correction...")
        app = h.App("english", [h.windows_path(h.SAMPLE)], locale=h.ENGLISH)
        self.addCleanup(app.kill)
        window = app.main_window()
        self.assertEqual(window.get("title"), "Lumarin - sample.bmp")
        app.settle()
        app.screenshot("main-window")

        self.choose(40133)
        dialog = app.wait_for(lambda w: w.get("title") == "Enter Parameters",
                              what="the gamma dialog")
        self.assertIn("Gamma (0.0-100.0)", dialog["texts"])
        app.screenshot("gamma-dialog")
        h.type_text("2.2")
        h.key("Return")
        app.settle()

        self.choose(40129)
        app.wait_for(lambda w: w.get("title") == "Histogram", what="the histogram window")
        app.screenshot("histogram")
        h.key("Escape")
        app.settle()

        h.key("ctrl+m")
        app.wait_for(lambda w: w.get("title") == "Results", what="the results window")
        app.settle()
        app.screenshot("results")

        # View > Language > 日本語: the menu and the results window switch.
        h.key("alt+v", "l", "j")
        app.wait_for(lambda w: w.get("title") == "計測結果", what="the results window in Japanese")
        h.key("alt+v", "l", "e")
        app.wait_for(lambda w: w.get("title") == "Results", what="the results window in English")

        h.key("alt+f", "x")
        prompt = app.wait_for(lambda w: "Save changes to sample.bmp?" in w["texts"],
                              what="the save prompt")
        self.assertEqual(prompt.get("title"), "Lumarin")
        app.screenshot("save-prompt")
        h.key("n")
        self.assertEqual(app.close(), 0)
        time.sleep(0.5)

// The window's language: chosen once at start (Lumarin.ini's [Interface]
// Language, else the user's display language), the main menu built from its
// description (text/main_menu.h) in that language, and 表示 > 言語, which
// switches at once: the menu is built again, the panel, the title and an open
// results window drawn again, and the choice kept in Lumarin.ini. The image,
// its history and the selection stay as they are.
#pragma once

#include <windows.h>

#include "text/text.h"

// SetLanguage from the settings (LoadAppSettings first) and the display language.
void ChooseWindowLanguage();

// A new menu bar in the current language, the current language checked; the
// caller owns it (the window destroys it with itself).
HMENU CreateMainMenu();

// Makes language current, builds the window's menu again with the states the
// document gives its items, redraws what shows texts, and keeps the choice in
// the settings (written at once).
void SwitchLanguage(HWND window, Language language);

// 表示 > 言語's items; false for every other id.
bool RunLanguageCommand(HWND window, int id);

// A Win32 menu bar from a menu's description (text/main_menu.h), its labels
// in one language: what the main window shows, and what the end-to-end
// probe reads to know the window's menu.
#pragma once

#include <windows.h>

#include <span>

#include "text/main_menu.h"

// A new menu bar; the caller owns it.
HMENU CreateMenuBar(std::span<const MenuEntry> entries, Language language);

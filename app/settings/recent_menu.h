// The submenu 最近使ったファイル(&R) of the File menu, built from the recent
// files of the settings: one item per file (ids from IDM_FILE_RECENT_FIRST,
// mnemonics 1 to 9 and 0), or a grayed "(なし)" when there are none.
#pragma once

#include <windows.h>

#include <string>

// path becomes the newest recent file; the submenu follows.
void NoteRecentFile(HWND window, const std::wstring& path);
// Takes path out of the list (a file that no longer exists); the submenu follows.
void ForgetRecentFile(HWND window, const std::wstring& path);
// Builds the submenu from the list.
void RebuildRecentMenu(HWND window);
// The recent submenu, or null when the menu has none.
HMENU FindRecentMenu(HWND window);

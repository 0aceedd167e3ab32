// The main window: its class, its creation, its window procedure and the
// menu state that depends on whether an image is loaded.
#pragma once

#include <windows.h>

constexpr wchar_t kMainWindowClass[] = L"Lumarin";
// Top-level positions of the menu bar that act on an image.
constexpr UINT kEditMenuPosition = 1;
constexpr UINT kViewMenuPosition = 2;
constexpr UINT kImageMenuPosition = 3;

// The class atom; 0 on failure.
ATOM RegisterMainWindowClass(HINSTANCE instance);
// Creates the window (WM_CREATE, with any command-line load, runs inside) and
// shows it. False when CreateWindowExW failed.
bool CreateMainWindow(HINSTANCE instance, int showCommand);
// The creation step alone: the window is not shown. Null on failure.
HWND CreateMainWindowHidden(HINSTANCE instance);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The main window of this process, or null before it exists.
HWND FindMainWindow();

// Grays or enables the View and Image menus, Save As and the Edit items that
// need an image.
void EnableImageMenus(HWND window, bool enable);

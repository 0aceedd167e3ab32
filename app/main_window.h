// The main window: its class, its creation, its window procedure and the
// menu state that depends on whether an image is loaded.
#pragma once

#include <windows.h>

#include "app/document/document.h"

constexpr wchar_t kMainWindowClass[] = L"Lumarin";

// The class atom; 0 on failure.
ATOM RegisterMainWindowClass(HINSTANCE instance);
// Creates the window (WM_CREATE, with any command-line load, runs inside) and
// shows it. Null when CreateWindowExW failed.
HWND CreateMainWindow(HINSTANCE instance, int showCommand);
// The creation step alone: the window is not shown. Null on failure.
HWND CreateMainWindowHidden(HINSTANCE instance);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

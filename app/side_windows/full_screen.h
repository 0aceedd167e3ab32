// Full screen (F11, 表示 > 全画面表示): the picture alone on the monitor that
// holds the window, with no caption, menu or panel, on black, at the fit zoom
// (which never enlarges; the zoom keys still work). Esc or F11 leaves it and
// the window comes back as it was. The folder's steps work meanwhile.
#pragma once

#include <windows.h>

bool InFullScreen();
// F11: enters, or leaves when in full screen. Nothing happens without an image.
void ToggleFullScreen(HWND window);
// Leaves full screen; false (nothing done) when not in it.
bool LeaveFullScreen(HWND window);

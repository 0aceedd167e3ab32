// The window's placement remembered between runs (in the settings): taken at
// exit (as it was before full screen, when in it), and given back at start.
// A start without a file gets the whole placement back, maximized too; a
// start with a file only the position, and the window is then sized for the
// picture. A placement that lies on no monitor now is not used.
#pragma once

#include <windows.h>

// Called while the window is created, before any file is loaded.
void RestoreWindowPlacement(HWND window, bool withFile);
// The show command for the first ShowWindow: maximized when the placement
// that RestoreWindowPlacement gave back was, for a normal start without a file.
int StartShowCommand(int showCommand, bool withFile);
// Into the settings.
void RememberWindowPlacement(HWND window);

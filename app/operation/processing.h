// The processing commands of the image menu, run from the command table.
#pragma once

#include <windows.h>

// Runs the command table's row for id on the current image and shows the
// result; false when no row has that id.
bool RunProcessingCommand(HWND window, int id);

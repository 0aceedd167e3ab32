// What the windows beside the main one keep between their calls: the main
// window's state before full screen (full_screen.h), and the measurements
// with the results window that lists them (results_window.h), which outlast
// the window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "viewport/view_geometry.h"

struct FullScreenRecord {
    bool active = false;
    WINDOWPLACEMENT placement{};
    LONG_PTR style = 0;
    HMENU menu = nullptr;
    Viewport viewport{};
    const uint8_t* planes = nullptr;  // which image was shown, to keep its view on leaving
};

struct ResultsRecord {
    std::vector<std::vector<std::wstring>> rows;
    HWND window = nullptr;  // while it is open
};

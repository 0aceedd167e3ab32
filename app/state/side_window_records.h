// What the windows beside the main one keep between their calls: the main
// window's state before full screen (full_screen.h), and the measurements
// with the results window that lists them (results_window.h), which outlast
// the window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/object_rule.h"
#include "image/pixel_rect.h"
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

// The objects of the last 粒子解析 with their boxes, the window that lists
// them, and the rule the objects dialog last took (the labelling's too),
// kept for the session.
struct ObjectsRecord {
    std::vector<std::vector<std::wstring>> rows;
    std::vector<PixelRect> boxes;  // one per row
    HWND window = nullptr;         // while it is open
    ObjectRule rule;
};

// What the windows beside the main one keep between their calls: the main
// window's state before full screen (full_screen.h), and the measurements
// with the results window that lists them (results_window.h), which outlast
// the window.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/line_profile.h"
#include "analysis/object_rule.h"
#include "image/pixel_rect.h"
#include "viewport/selection_line.h"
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

// The profile window (profile_window.h) while it is open: the samples it
// plots, of a line or of a rectangle's columns, what they were taken from
// (to see when the selection or the picture changes), and the sample under
// the mouse.
struct ProfileSource {
    std::optional<PixelLine> line;
    PixelRect rect;
    const uint8_t* planes = nullptr;
    int32_t width = 0, height = 0;
    std::size_t steps = 0, done = 0;
    friend bool operator==(const ProfileSource&, const ProfileSource&) = default;
};
struct ProfileRecord {
    HWND window = nullptr;
    std::vector<ProfileSample> samples;
    bool columns = false;  // the samples are a rectangle's column means
    ProfileSource source;
    int hover = -1;  // the sample under the mouse, -1 for none
};

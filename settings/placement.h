// Whether a remembered window rectangle can still be used: a screen may have
// been removed, or the resolution lowered, since it was saved. Portable; the
// window passes the rectangles of the monitors it finds now.
#pragma once

#include <vector>

struct ScreenRect {
    int left;
    int top;
    int right;
    int bottom;
};

// The caption strip that must lie on a monitor for the window to be usable:
// of the top kCaptionStrip pixels of the window, at least half the height and
// kMinVisibleWidth of the width on one monitor.
constexpr int kCaptionStrip = 24;
constexpr int kMinVisibleWidth = 64;

// True when the rectangle has a positive size and enough of its caption strip
// lies on one of the monitors to be grabbed and moved.
bool PlacementIsVisible(const ScreenRect& window, const std::vector<ScreenRect>& monitors);

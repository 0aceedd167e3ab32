// Whether a remembered window rectangle can still be used: a screen may have
// been removed, or the resolution lowered, since it was saved; and where a
// window beside the main one goes. Portable; the window passes the
// rectangles of the monitors and the work area it finds now.
#pragma once

#include <optional>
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

// Where a window beside the main one goes (the results window), in screen
// coordinates. With a remembered rectangle: that one, no larger than the work
// area and moved into it. Without: width x height (no larger than the work
// area) below main, else right of it, above it or left of it: the first of
// those places that lies in the work area without covering main; where none
// does, the one of them, moved into the work area, that covers least of it.
ScreenRect PlaceBesideWindow(const ScreenRect& work, const ScreenRect& main, int width, int height,
                             const std::optional<ScreenRect>& remembered);

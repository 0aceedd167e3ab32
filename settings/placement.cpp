// The check of a remembered window rectangle (placement.h).
#include "settings/placement.h"

#include <algorithm>

bool PlacementIsVisible(const ScreenRect& window, const std::vector<ScreenRect>& monitors) {
    if (window.right <= window.left || window.bottom <= window.top) return false;
    const int stripBottom = std::min(window.bottom, window.top + kCaptionStrip);
    for (const ScreenRect& monitor : monitors) {
        // 64-bit: coordinates from a settings file may be far apart.
        const long long width = static_cast<long long>(std::min(window.right, monitor.right)) -
                                std::max(window.left, monitor.left);
        const long long height = static_cast<long long>(std::min(stripBottom, monitor.bottom)) -
                                 std::max(window.top, monitor.top);
        // Half the caption's height (a window may overhang the top by a few
        // pixels) and a good part of its width.
        const long long needed = std::min<long long>(kCaptionStrip / 2, stripBottom - window.top);
        if (width >= kMinVisibleWidth && height >= needed) return true;
    }
    return false;
}

namespace {

// The rectangle of that size at (left, top), moved as little as it takes to
// lie in work; its size must not be larger than work's.
ScreenRect MovedInto(const ScreenRect& work, long long left, long long top, int width, int height) {
    const long long x = std::clamp<long long>(left, work.left, work.right - width);
    const long long y = std::clamp<long long>(top, work.top, work.bottom - height);
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + width),
            static_cast<int>(y + height)};
}

long long OverlapArea(const ScreenRect& a, const ScreenRect& b) {
    const long long width =
        static_cast<long long>(std::min(a.right, b.right)) - std::max(a.left, b.left);
    const long long height =
        static_cast<long long>(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

}  // namespace

ScreenRect PlaceBesideWindow(const ScreenRect& work, const ScreenRect& main, int width, int height,
                             const std::optional<ScreenRect>& remembered) {
    const int workWidth = std::max(work.right - work.left, 1);
    const int workHeight = std::max(work.bottom - work.top, 1);
    if (remembered.has_value()) {
        const int w = std::clamp(remembered->right - remembered->left, 1, workWidth);
        const int h = std::clamp(remembered->bottom - remembered->top, 1, workHeight);
        return MovedInto(work, remembered->left, remembered->top, w, h);
    }
    const int w = std::clamp(width, 1, workWidth);
    const int h = std::clamp(height, 1, workHeight);
    const ScreenRect places[] = {
        MovedInto(work, main.left, main.bottom, w, h),                           // below
        MovedInto(work, main.right, main.top, w, h),                             // right
        MovedInto(work, main.left, static_cast<long long>(main.top) - h, w, h),  // above
        MovedInto(work, static_cast<long long>(main.left) - w, main.top, w, h),  // left
    };
    const ScreenRect* best = &places[0];
    for (const ScreenRect& place : places)
        if (OverlapArea(place, main) < OverlapArea(*best, main)) best = &place;
    return *best;
}

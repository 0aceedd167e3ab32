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

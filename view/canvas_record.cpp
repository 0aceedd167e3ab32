// What follows from the canvas's record alone (canvas_record.h).
#include "view/canvas_record.h"

#include <algorithm>

// Works out from the record alone where the picture goes and what surrounds it; the offset is
// derived from the drawn size, so the two agree.
COLORREF ViewBackgroundOf(const Canvas& canvas) {
    return canvas.fullScreen ? RGB(0, 0, 0) : kViewBackgroundColour;
}

SIZE DrawnSizeOf(const Canvas& canvas) {
    const ViewLayout& layout = canvas.layout;
    if (!canvas.fullScreen) return {layout.visibleWidth, layout.visibleHeight};
    return {static_cast<LONG>(std::min<int64_t>(layout.contentWidth, layout.visibleWidth)),
            static_cast<LONG>(std::min<int64_t>(layout.contentHeight, layout.visibleHeight))};
}

POINT PictureOffsetOf(const Canvas& canvas) {
    if (!canvas.fullScreen) return {0, 0};
    const SIZE drawn = DrawnSizeOf(canvas);
    // A picture 301 wide in a view of 400 starts at (400 - 301) / 2 = 49.
    return {std::max<LONG>(0, (canvas.layout.visibleWidth - drawn.cx) / 2),
            std::max<LONG>(0, (canvas.layout.visibleHeight - drawn.cy) / 2)};
}

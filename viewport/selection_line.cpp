// The line selection (selection_line.h).
#include "viewport/selection_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/text.h"

double LineLength(const PixelLine& line) {
    // One operand is made a double before subtracting, so ends far apart cannot overflow int32_t.
    return std::hypot(static_cast<double>(line.x2) - line.x1,
                      static_cast<double>(line.y2) - line.y1);
}

// Neither point is clamped here, so the caller must pass points inside the image.
PixelLine DragLine(ImagePoint press, ImagePoint current, bool snap, int64_t imageWidth,
                   int64_t imageHeight) {
    int64_t x = current.x;
    int64_t y = current.y;
    if (snap) {
        const int64_t dx = current.x - press.x;
        const int64_t dy = current.y - press.y;
        const int64_t ax = std::llabs(dx);
        const int64_t ay = std::llabs(dy);
        // tan(22.5 degrees) = sqrt(2) - 1: below it the line is nearer the axis.
        const double tangent = std::sqrt(2.0) - 1.0;
        // With dx = 100, dy up to 41 snaps to the horizontal and 42 to the diagonal; equal points
        // end here too, as 0 <= 0.
        if (static_cast<double>(ay) <= tangent * static_cast<double>(ax)) {
            y = press.y;
        } else if (static_cast<double>(ax) <= tangent * static_cast<double>(ay)) {
            x = press.x;
        } else {
            // Steps left before the edge, press not counted: x = 95 in a width of 100 leaves 4 to
            // the right.
            const int64_t roomX = dx < 0 ? press.x : imageWidth - 1 - press.x;
            const int64_t roomY = dy < 0 ? press.y : imageHeight - 1 - press.y;
            // One side for both axes keeps 45 degrees: spans 10 and 8 with rooms 4 and 50 give 4.
            const int64_t side = std::min({std::max(ax, ay), roomX, roomY});
            x = press.x + (dx < 0 ? -side : side);
            y = press.y + (dy < 0 ? -side : side);
        }
    }
    return {static_cast<int32_t>(press.x), static_cast<int32_t>(press.y), static_cast<int32_t>(x),
            static_cast<int32_t>(y)};
}

std::wstring FormatLineSelection(const PixelLine& line) {
    wchar_t length[32];
    // The longest int32_t line takes 12 characters, well within the buffer.
    std::swprintf(length, 32, L"%.1f", LineLength(line));
    return FormatText(TextId::kLineSelectionLine,
                      {std::to_wstring(line.x1), std::to_wstring(line.y1), std::to_wstring(line.x2),
                       std::to_wstring(line.y2), length});
}

// The line selection: a straight line from one image pixel to another (both
// inside the image), drawn with Alt and a drag, for a profile; its length,
// the snap of its end to the nearest of horizontal, vertical and 45 degrees
// (Shift), and the panel's line about it. Portable: the window turns mouse
// messages into these calls and draws what they give.
#pragma once

#include <cstdint>
#include <string>

#include "viewport/view_geometry.h"

struct PixelLine {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const PixelLine&, const PixelLine&) = default;
};

// The distance between the two ends' pixel centres.
double LineLength(const PixelLine& line);

// The line from press to current; with snap, current moved to the nearest
// of the horizontal, the vertical and the two diagonals through press (a
// diagonal as long as the longer of the two spans, shortened as far as the
// image's edge requires). Both ends lie in the imageWidth x imageHeight image.
PixelLine DragLine(ImagePoint press, ImagePoint current, bool snap, int64_t imageWidth,
                   int64_t imageHeight);

// "線： X1, Y1 - X2, Y2 (長さ L)" in the current language, L to 1 decimal.
std::wstring FormatLineSelection(const PixelLine& line);

// PixelRect: a rectangle of whole image pixels, counted from the top-left
// corner of the picture as the readout shows them (x to the right, y down),
// width x height pixels from (x, y). Planes store rows bottom first
// (image_record.h): plane row = biHeight - 1 - y.
#pragma once

#include <cstdint>

struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// True when rect has at least one pixel and lies wholly inside an image of
// imageWidth x imageHeight (computed without overflow).
inline bool RectInsideImage(const PixelRect& rect, int32_t imageWidth, int32_t imageHeight) {
    return rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 &&
           int64_t{rect.x} + rect.width <= imageWidth &&
           int64_t{rect.y} + rect.height <= imageHeight;
}

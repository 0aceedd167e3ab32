// The histogram of the three planes taken together (every red, green and
// blue sample counted in one table of 256), and how a strip of a given width
// shows it: which bins each column of the strip stands for, the column of a
// value, and a bar's height scaled to the tallest bin.
#pragma once

#include <cstdint>
#include <optional>

#include "image/image_record.h"
#include "image/pixel_rect.h"
#include "work/work_context.h"

// counts[v]: the samples of value v in the three planes of image, or of rect's
// pixels only when rect is given. A rect that does not lie inside the image,
// and an image without pixels, give zero counts.
void CountThreePlanes(const ImageRecord& image, const std::optional<PixelRect>& rect,
                      uint64_t (&counts)[256], const WorkContext& work = {});

// The bins first..last (0..255) that column x of a strip width columns wide
// shows: each column at least one bin, each bin in at least one column.
struct StripBins {
    int32_t first;
    int32_t last;
};
StripBins StripColumnBins(int32_t x, int32_t width);

// The column (0..width-1) whose bins hold value, at the middle of the columns
// that show value's bin when the strip is wider than 256; a value outside
// 0..255 is taken as the nearest end.
int32_t StripColumnOfValue(int32_t value, int32_t width);

// The height in pixels (0..height) of a bar of count in a strip whose tallest
// bar is tallest: in proportion, rounded to the nearest, and at least 1 for a
// count that is not 0, so that no sample disappears from the picture.
int32_t StripBarHeight(uint64_t count, uint64_t tallest, int32_t height);

// The three planes' histogram and the strip's columns (plane_histogram.h).
#include "ops/plane_histogram.h"

#include <algorithm>

#include "ops/histogram.h"

void CountThreePlanes(const ImageRecord& image, const std::optional<PixelRect>& rect,
                      uint64_t (&counts)[256], const WorkContext& work) {
    HistogramTables tables{};
    if (rect.has_value())
        ComputeHistogram(image, *rect, tables);
    else
        ComputeHistogram(image, tables, work);
    for (int v = 0; v < 256; ++v)
        counts[v] = static_cast<uint64_t>(tables.redCount[v]) +
                    static_cast<uint64_t>(tables.greenCount[v]) +
                    static_cast<uint64_t>(tables.blueCount[v]);
}

// Column x covers the values [x * 256 / width, (x + 1) * 256 / width): it
// shows the bin that its left edge lies in and every bin that starts inside
// it (none when the strip is wider than 256 and the bin goes on).
StripBins StripColumnBins(int32_t x, int32_t width) {
    if (width <= 0) return {0, 255};
    x = std::clamp(x, 0, width - 1);
    const int64_t left = int64_t{x} * 256;
    const int64_t right = (int64_t{x} + 1) * 256;
    const int64_t first = left / width;
    const int64_t end = (right + width - 1) / width;  // one past the last bin starting inside
    return {static_cast<int32_t>(first),
            static_cast<int32_t>(std::clamp<int64_t>(end - 1, first, 255))};
}

int32_t StripColumnOfValue(int32_t value, int32_t width) {
    if (width <= 0) return 0;
    value = std::clamp(value, 0, 255);
    // The middle of the columns that value's bin covers: (2v + 1) / 512 of the width.
    const int64_t column = (int64_t{2} * value + 1) * width / 512;
    return static_cast<int32_t>(std::clamp<int64_t>(column, 0, width - 1));
}

int32_t StripBarHeight(uint64_t count, uint64_t tallest, int32_t height) {
    if (count == 0 || tallest == 0 || height <= 0) return 0;
    count = std::min(count, tallest);
    const double scaled = static_cast<double>(count) / static_cast<double>(tallest) * height;
    return std::clamp(static_cast<int32_t>(scaled + 0.5), 1, height);
}

// Levels map every plane through one 256-entry table computed per call. With
// gamma 1 the table is exact integer arithmetic; otherwise pow gives the curve
// and the rounding adds a half and truncates.
#include "ops/levels.h"

#include <cmath>
#include <initializer_list>

#include "ops/byte_table.h"
#include "ops/histogram.h"
#include "ops/pixel_blocks.h"

// Turns a range and a gamma into one lookup table and sends all three planes through it in place,
// block by block. AutoLevels sums the channel counts, has AutoLevelsRange cut the same share of
// samples from each end, and passes that range to ApplyLevels. LevelsValue divides by high - low,
// so its callers must make sure that low < high first.
uint8_t LevelsValue(int32_t v, int32_t low, int32_t high, double gamma) {
    const int32_t clamped = v < low ? low : v > high ? high : v;
    const int64_t above = clamped - low;
    const int64_t span = high - low;
    // Adding span before dividing by 2 * span rounds halves up without floating point: low 50,
    // high 150 and v 100 give (25500 + 100) / 200 = 128, from 127.5.
    if (gamma == 1.0) return static_cast<uint8_t>((510 * above + span) / (2 * span));
    const double share = static_cast<double>(above) / static_cast<double>(span);
    const double y = std::floor(255.0 * std::pow(share, 1.0 / gamma) + 0.5);
    return static_cast<uint8_t>(y < 0.0 ? 0.0 : y > 255.0 ? 255.0 : y);
}

void ApplyLevels(ImageRecord& image, int32_t low, int32_t high, double gamma,
                 const WorkContext& work) {
    // Written as !(gamma > 0.0) so that a NaN gamma is refused too.
    if (PixelCount(image) == 0 || low < 0 || high > 255 || low >= high || !(gamma > 0.0)) return;
    ByteTable table;
    for (int v = 0; v < 256; ++v) table.entry[v] = LevelsValue(v, low, high, gamma);
    ForEachPixelBlock(image, work, [&](std::size_t i, std::size_t count) {
        for (uint8_t* plane : {image.red, image.green, image.blue})
            MapPlane(table, plane + i, plane + i, count);
    });
}

LevelsRange AutoLevelsRange(const uint64_t counts[256], double saturation) {
    uint64_t n = 0;
    for (int v = 0; v < 256; ++v) n += counts[v];
    // The percentage is split between the two ends, hence 200: 3000 samples at 0.35 give 5.25, so
    // low is the value where the sixth sample is reached.
    const double limit = static_cast<double>(n) * saturation / 200.0;
    // Stays reversed when no count passes the limit, as with all-zero counts, and AutoLevels then
    // changes nothing.
    LevelsRange range = {255, 0};
    uint64_t below = 0;
    for (int v = 0; v < 256; ++v) {
        below += counts[v];
        if (static_cast<double>(below) > limit) {
            range.low = v;
            break;
        }
    }
    uint64_t above = 0;
    for (int v = 255; v >= 0; --v) {
        above += counts[v];
        if (static_cast<double>(above) > limit) {
            range.high = v;
            break;
        }
    }
    return range;
}

void AutoLevels(ImageRecord& image, double saturation, const WorkContext& work) {
    if (PixelCount(image) == 0) return;
    HistogramTables tables;
    ComputeHistogram(image, tables, work);
    uint64_t counts[256];
    for (int v = 0; v < 256; ++v)
        counts[v] = static_cast<uint64_t>(tables.redCount[v]) +
                    static_cast<uint64_t>(tables.greenCount[v]) +
                    static_cast<uint64_t>(tables.blueCount[v]);
    const LevelsRange range = AutoLevelsRange(counts, saturation);
    if (range.low < range.high) ApplyLevels(image, range.low, range.high, 1.0, work);
}

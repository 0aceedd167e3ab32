// Channel histograms (of an image or of a rectangle of it) and histogram
// equalization, and the byte counter that they and the automatic thresholds
// share. Counting goes into four interleaved sub-histograms that are summed
// at the end, so that runs of equal values do not stall on incrementing one
// counter over and over.
// Equalization turns each channel's cumulative counts into a table of 256
// results, computed with the equalization's own double arithmetic, and then
// maps the plane through it. Both passes run in blocks of rows over the
// context's threads.
#include "ops/histogram.h"

#include <cstring>
#include <mutex>

#include "ops/byte_table.h"
#include "ops/pixel_blocks.h"

void AddByteCounts(const uint8_t* values, std::size_t n, uint64_t (&counts)[256]) {
    // A 32-bit sub-counter takes at most 2^30 increments in one piece before
    // its total is moved into the 64-bit result.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    for (std::size_t start = 0; start < n; start += kPiece) {
        const std::size_t end = n - start > kPiece ? start + kPiece : n;
        uint32_t partial[4][256] = {};
        std::size_t i = start;
        for (; i + 4 <= end; i += 4) {
            ++partial[0][values[i]];
            ++partial[1][values[i + 1]];
            ++partial[2][values[i + 2]];
            ++partial[3][values[i + 3]];
        }
        for (; i < end; ++i) ++partial[0][values[i]];
        for (int v = 0; v < 256; ++v)
            counts[v] += uint64_t{partial[0][v]} + partial[1][v] + partial[2][v] + partial[3][v];
    }
}

// The mapping of one channel: cdf[k] = count of values <= k, m = cdf[0]
// (the smallest cumulative count), d = 1 - m / N, and value v maps to
// trunc(((cdf[v] - m) / N * 255.0) / d). When every value is 0, d is 0 and
// the channel stays 0.
ByteTable EqualizationTable(const uint64_t (&counts)[256], int64_t total) {
    int64_t cdf[256];
    int64_t running = 0;
    int64_t smallest = total;
    for (int k = 0; k < 256; ++k) {
        running += static_cast<int64_t>(counts[k]);
        cdf[k] = running;
        if (cdf[k] < smallest) smallest = cdf[k];
    }
    ByteTable table = {};
    const double n = static_cast<double>(total);
    const double d = 1.0 - static_cast<double>(smallest) / n;
    if (d == 0.0) return table;
    for (int v = 0; v < 256; ++v) {
        const double out = static_cast<double>(cdf[v] - smallest) / n * 255.0 / d;
        table.entry[v] = static_cast<uint8_t>(static_cast<int32_t>(out));
    }
    return table;
}

namespace {

// counts[c][v] = number of bytes of plane c equal to v, counted per block of
// rows and summed under a lock: integer sums, so the totals are the same in
// any order. unitsPerRow is the progress of the count.
void CountPlanes(const ImageRecord& image, const WorkContext& work, uint64_t unitsPerRow,
                 uint64_t (&counts)[3][256]) {
    std::memset(counts, 0, sizeof counts);
    const uint8_t* const planes[] = {image.red, image.green, image.blue};
    std::mutex lock;
    ForEachPixelBlock(
        image, work,
        [&](std::size_t first, std::size_t count) {
            uint64_t block[3][256] = {};
            for (int c = 0; c < 3; ++c) AddByteCounts(planes[c] + first, count, block[c]);
            const std::lock_guard hold(lock);
            for (int c = 0; c < 3; ++c)
                for (int v = 0; v < 256; ++v) counts[c][v] += block[c][v];
        },
        unitsPerRow);
}

}  // namespace

void ComputeHistogram(const ImageRecord& image, HistogramTables& tables, const WorkContext& work) {
    std::memset(&tables, 0, sizeof tables);
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    tables.pixelCount = static_cast<int32_t>(n);
    uint64_t counts[3][256];
    CountPlanes(image, work, 3, counts);
    int32_t* const destinations[] = {tables.redCount, tables.greenCount, tables.blueCount};
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) destinations[c][v] = static_cast<int32_t>(counts[c][v]);
}

void ComputeHistogram(const ImageRecord& image, const PixelRect& rect, HistogramTables& tables) {
    std::memset(&tables, 0, sizeof tables);
    if (!RectInsideImage(rect, image.Width(), image.Height())) return;
    tables.pixelCount = static_cast<int32_t>(int64_t{rect.width} * rect.height);
    int32_t* const destinations[] = {tables.redCount, tables.greenCount, tables.blueCount};
    for (int c = 0; c < 3; ++c) {
        uint64_t total[256] = {};
        for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
            AddByteCounts(image.PictureRow(c, y) + rect.x, static_cast<std::size_t>(rect.width),
                          total);
        for (int v = 0; v < 256; ++v) destinations[c][v] = static_cast<int32_t>(total[v]);
    }
}

// The count makes a third of the progress, the mapping the rest.
void EqualizeHistogram(ImageRecord& image, const WorkContext& work) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    uint64_t counts[3][256];
    CountPlanes(image, work, 1, counts);
    ByteTable tables[3];
    for (int c = 0; c < 3; ++c) tables[c] = EqualizationTable(counts[c], static_cast<int64_t>(n));
    uint8_t* const planes[] = {image.red, image.green, image.blue};
    ForEachPixelBlock(
        image, work,
        [&](std::size_t first, std::size_t count) {
            for (int c = 0; c < 3; ++c)
                MapPlane(tables[c], planes[c] + first, planes[c] + first, count);
        },
        2);
}

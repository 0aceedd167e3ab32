// Measuring a rectangle of an image: for each of red, green, blue and the
// NTSC gray value of each pixel (ops/grayscale.h), the mean, the population
// standard deviation, the smallest and the largest value, from exact 64-bit
// sums; and the table row that the results window and lumarin-batch measure
// print for it, with its 23 columns and their header. Portable; nothing here
// draws or prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/image_record.h"
#include "image/pixel_rect.h"

struct ChannelStats {
    double mean = 0;
    double stdDev = 0;  // population: sqrt(sum((v - mean)^2) / N)
    int min = 0;
    int max = 0;
};

struct RegionStats {
    PixelRect rect;
    int64_t pixels = 0;
    ChannelStats red, green, blue, gray;
};

// The statistics of rect's pixels; rect lies inside image (else all zero).
RegionStats MeasureRegion(const ImageRecord& image, const PixelRect& rect);
// The statistics of n values from their exact sum, sum of squares, minimum
// and maximum, as MeasureRegion computes them (also for a picture measured
// in blocks, whose sums are added first).
ChannelStats ChannelStatsOfSums(int64_t n, uint64_t sum, uint64_t squares, int min, int max);

// The table's 23 column headers, in their order: No, File, X, Y, W, H,
// Pixels, then Mean, StdDev, Min and Max of R, G, B and Gray ("R_Mean", ...).
constexpr int kMeasureColumnCount = 23;
const std::vector<std::wstring>& MeasureColumns();

// The row numbered `number` for a file of that name (without its folder):
// means and deviations with exactly 3 decimals, the rest as whole numbers.
std::vector<std::wstring> MeasureRow(int number, const std::wstring& fileName,
                                     const RegionStats& stats);

// Cells joined by tabs, without a line break: a line of the text that
// spreadsheets paste as rows and columns.
std::wstring TabSeparated(const std::vector<std::wstring>& cells);

// Levels (brightness and contrast): the values from low to high are spread
// over 0..255 through a gamma curve, and the automatic setting picks low and
// high from the histogram of the three planes together.
//
// Each value v of each plane becomes
//   round(255 * ((min(max(v, low), high) - low) / (high - low)) ^ (1 / gamma)),
// rounding halves up.
#pragma once

#include <cstdint>

#include "image/image_record.h"
#include "work/work_context.h"

constexpr double kDefaultLevelsSaturation = 0.35;  // percent of the samples

struct LevelsRange {
    int32_t low;
    int32_t high;  // the image is left as it is unless low < high
};

// The table's value for v; 0 <= low < high <= 255, gamma > 0.
uint8_t LevelsValue(int32_t v, int32_t low, int32_t high, double gamma);

// 0 <= low < high <= 255 and gamma > 0; anything else leaves the image as it is.
void ApplyLevels(ImageRecord& image, int32_t low, int32_t high, double gamma,
                 const WorkContext& work = {});

// With n the total of counts: low is the smallest v for which more than
// n * saturation / 200 samples are <= v, high the largest v for which more
// than that many are >= v. saturation is in percent, 0 to 10.
LevelsRange AutoLevelsRange(const uint64_t counts[256], double saturation);

// The range above from the image's three planes together, then ApplyLevels
// with gamma 1; the image stays as it is when low >= high.
void AutoLevels(ImageRecord& image, double saturation, const WorkContext& work = {});

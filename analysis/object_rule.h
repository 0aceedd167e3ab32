// What makes a pixel part of an object (the rule) and what is summed over an
// object's pixels: the terms that the labelling engine (object_runs.h) and
// its users (objects.h) share.
#pragma once

#include <cstdint>

#include "image/pixel_rect.h"

struct ObjectRule {
    int threshold = 128;   // foreground: gray >= threshold (gray < threshold when dark)
    bool dark = false;     // dark objects on a light ground
    int connectivity = 8;  // 8 or 4
    int64_t minArea = 1;   // smaller objects are ground
};

struct ImageObject {
    int64_t number = 0;  // from 1, in the order of the scan
    int64_t area = 0;    // pixels
    int64_t sumX = 0;    // of the pixels' column numbers (picture coordinates)
    int64_t sumY = 0;    // of their row numbers, counted from the top
    PixelRect box;       // the bounding box
    // Of the pixels' red, green, blue and gray values, in the picture as it is.
    uint64_t sumRed = 0, sumGreen = 0, sumBlue = 0, sumGray = 0;
};

// Whether a pixel of that gray value is foreground under rule.
inline bool IsForeground(int gray, const ObjectRule& rule) {
    return (gray >= rule.threshold) != rule.dark;
}

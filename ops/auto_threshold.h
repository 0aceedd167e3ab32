// Automatic binarization: per colour plane, a threshold t chosen from the
// plane's own histogram, the one that OpenCV's THRESH_OTSU or THRESH_TRIANGLE
// choose for it, and then every value above t becomes 255 and every other 0.
//
// Otsu: the t that maximises the between-class variance q1 q2 (mu1 - mu2)^2
// of the values <= t and > t (the first such t; a t that leaves a class with
// a share within FLT_EPSILON of 0 or 1 is not considered; 0 when none is).
// Triangle: the line from the histogram's peak to the end of its longer side
// (one bin past the last non-empty one), and the bin of that side farthest
// below the line, less one.
#pragma once

#include <cstdint>

#include "image/image_record.h"
#include "work/work_context.h"

// The thresholds of one histogram of 256 counts; -1 ... 256.
int32_t OtsuThresholdOf(const uint64_t counts[256]);
int32_t TriangleThresholdOf(const uint64_t counts[256]);

void OtsuThreshold(ImageRecord& image, const WorkContext& work = {});
void TriangleThreshold(ImageRecord& image, const WorkContext& work = {});

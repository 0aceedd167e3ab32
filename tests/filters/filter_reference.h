// Plain per-pixel versions of every 3 x 3 filter, written for clarity and
// never for speed: one pixel and one colour at a time, the kernels as 3 x 3
// tables, the median by five exchange passes, the strength's root in double.
// The fast filters must give the same planes byte for byte.
#pragma once

#include "filters/filters.h"
#include "image/image_record.h"

namespace reference {

void SmoothMean3x3(ImageRecord& image);
void Sharpen3x3(ImageRecord& image, int neighbours);
void Laplacian3x3(ImageRecord& image, int neighbours);
void EdgeRoberts(ImageRecord& image, EdgeMode mode);
void EdgePrewitt(ImageRecord& image, EdgeMode mode);
void EdgeSobel(ImageRecord& image, EdgeMode mode);
void Median3x3(ImageRecord& image);

}  // namespace reference

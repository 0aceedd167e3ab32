// The five grayscale conversions. Each computes one gray value per pixel from
// that pixel's own red, green and blue and writes it into all three planes,
// in place; headers and path are left alone. An image without pixels is left
// as it is. Large images are converted in blocks of rows on up to
// work.threads threads.
#pragma once

#include <cstdint>

#include "image/image_record.h"
#include "work/work_context.h"

// (R + G + B) / 3, truncated.
void GrayscaleAverage(ImageRecord& image, const WorkContext& work = {});
// (max(R, G, B) + min(R, G, B)) / 2, truncated.
void GrayscaleMidValue(ImageRecord& image, const WorkContext& work = {});
// G; red and blue receive a copy of green.
void GrayscaleGreen(ImageRecord& image, const WorkContext& work = {});
// (299 R + 587 G + 114 B) / 1000, truncated, no rounding term.
void GrayscaleNtsc(ImageRecord& image, const WorkContext& work = {});
// The value that GrayscaleNtsc gives one pixel.
inline uint8_t NtscGrayOf(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint8_t>((299U * r + 587U * g + 114U * b) / 1000U);
}
// trunc(pow(pow(B, 2.2) * 0.07133 + pow(R, 2.2) * 0.222015 + pow(G, 2.2) * 0.706655,
// 0.454545)), the terms summed in that order (blue first), in double precision.
void GrayscaleHdtv(ImageRecord& image, const WorkContext& work = {});

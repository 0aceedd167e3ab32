// Binarization and gamma correction: rules that map each channel value of
// each pixel on its own, in place. An image without pixels is left as it is.
// Large images are done in blocks of rows on up to work.threads threads.
#pragma once

#include <cstdint>

#include "image/image_record.h"
#include "work/work_context.h"

// Every channel value v with lower <= v <= upper becomes 255, every other 0;
// so lower > upper gives a black image.
void Binarize(ImageRecord& image, uint8_t upper, uint8_t lower, const WorkContext& work = {});
// Every channel value v becomes trunc(pow(v / 255.0, 1.0 / gamma) * 255.0);
// a gamma of 0 leaves the image unchanged. Results that would leave 0..255
// (only a negative gamma gives them) are clamped, a result that is not a
// number becomes 0.
void GammaCorrect(ImageRecord& image, double gamma, const WorkContext& work = {});

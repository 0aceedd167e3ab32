// Views of single colour components: R, G or B; C, M or Y; Y, U or V; H, S or
// V. Each computes one value in 0..255 per pixel from that pixel's own red,
// green and blue and writes it into all three planes, in place, so the image
// becomes gray. component is 0, 1 or 2 in the order of the model's name; any
// other value leaves the image unchanged, as does an image without pixels.
// Large images are computed in blocks of rows on up to work.threads threads.
#pragma once

#include <cstdint>

#include "image/image_record.h"
#include "work/work_context.h"

// Copies the chosen plane into the other two.
void ShowRgbComponent(ImageRecord& image, int32_t component, const WorkContext& work = {});
// 255 - R, 255 - G or 255 - B.
void ShowCmyComponent(ImageRecord& image, int32_t component, const WorkContext& work = {});
// Y = (299 R + 587 G + 114 B) / 1000, U = (500 B - 331 G - 169 R) / 1000 + 127,
// V = (500 R - 419 G - 81 B) / 1000 + 127, dividing with truncation toward zero.
void ShowYuvComponent(ImageRecord& image, int32_t component, const WorkContext& work = {});
// Hue x 255 / 360, saturation x 255 or value x 255, in double precision,
// each truncated.
void ShowHsvComponent(ImageRecord& image, int32_t component, const WorkContext& work = {});

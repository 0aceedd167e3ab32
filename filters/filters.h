// The 3 x 3 neighbourhood filters: mean, sharpening, Laplacian, the Roberts,
// Prewitt and Sobel edge operators and the median. Each one replaces every
// interior pixel of the image by a value computed from its nine neighbours in
// the image as it was before the call, each colour plane on its own, and
// either keeps or blackens the outermost rows and columns (BorderMode).
//
// Orientation: plane row 0 is the bottom row of the picture, so the kernels'
// first table row applies to plane row y - 1, the row below on screen.
//
// The planes are changed in place; their buffers stay the same. Large images
// are computed in blocks of rows on up to work.threads threads, with the same
// result for every number of threads.
#pragma once

#include "filters/border_mode.h"
#include "image/image_record.h"
#include "work/work_context.h"

// The three forms of an edge operator.
enum EdgeMode : int {
    EdgeX = 0,         // |SX|, at most 255
    EdgeY = 1,         // |SY|, at most 255
    EdgeStrength = 2,  // floor(sqrt(SX * SX + SY * SY)), at most 255
};

// Floor of the mean of the nine neighbours. KeepBorder.
void SmoothMean3x3(ImageRecord& image, const WorkContext& work = {});
// The 4- or 8-neighbour sharpening kernel, clamped to 0 ... 255. KeepBorder.
// Any other neighbours value leaves the image unchanged.
void Sharpen3x3(ImageRecord& image, int neighbours, const WorkContext& work = {});
// |4- or 8-neighbour Laplacian|, at most 255. ZeroBorder. Any other
// neighbours value leaves the image unchanged.
void Laplacian3x3(ImageRecord& image, int neighbours, const WorkContext& work = {});
// The edge operators, ZeroBorder. A mode other than the three EdgeMode values
// leaves the image unchanged.
void EdgeRoberts(ImageRecord& image, EdgeMode mode, const WorkContext& work = {});
void EdgePrewitt(ImageRecord& image, EdgeMode mode, const WorkContext& work = {});
void EdgeSobel(ImageRecord& image, EdgeMode mode, const WorkContext& work = {});
// The fifth smallest of the nine neighbours. KeepBorder.
void Median3x3(ImageRecord& image, const WorkContext& work = {});

// The vertical and horizontal flips and the colour inversion. They change the
// three planes only, in place; width, height, headers and path stay as they
// are. An image without pixels is left as it is. Large images are done in
// blocks of rows on up to work.threads threads.
#pragma once

#include "image/image_record.h"
#include "work/work_context.h"

// Row y receives the old row height - 1 - y, in each plane.
void FlipVertical(ImageRecord& image, const WorkContext& work = {});
// Pixel (y, x) receives the old pixel (y, width - 1 - x), in each plane.
void FlipHorizontal(ImageRecord& image, const WorkContext& work = {});
// Every byte v of each plane becomes 255 - v.
void InvertColors(ImageRecord& image, const WorkContext& work = {});

// The vertical and horizontal flips and the colour inversion. They change the
// three planes only, in place; width, height, headers and path stay as they
// are. An image without pixels is left as it is.
#pragma once

#include "image/image_record.h"

// Row y receives the old row height - 1 - y, in each plane.
void FlipVertical(ImageRecord& image);
// Pixel (y, x) receives the old pixel (y, width - 1 - x), in each plane.
void FlipHorizontal(ImageRecord& image);
// Every byte v of each plane becomes 255 - v.
void InvertColors(ImageRecord& image);

// Internal to geometry/: three planes of width x height pixels, kept bottom-up
// as a record's are, and their picture rows counted from the top. The
// operations read their input and write their output of the new size through
// it before the output replaces the record's planes.
#pragma once

#include <cstdint>

#include "image/image_record.h"

struct PicturePlanes {
    uint8_t* planes[3];
    int32_t width;
    int32_t height;

    // Picture row y (0 = top) of plane c.
    uint8_t* PictureRow(int c, int32_t y) const {
        return planes[c] + PictureRowStart(width, height, y);
    }
};

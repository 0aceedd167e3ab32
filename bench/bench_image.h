// The picture every benchmark of the operations runs on: random bytes, the
// same for every program and run (one seed), so that their figures compare.
#pragma once

#include <cstdint>
#include <random>

#include "image/image_record.h"
#include "image/memory.h"

// A width x height record of random planes; the caller frees it (ClearImage).
inline ImageRecord RandomBenchImage(int32_t width, int32_t height) {
    ImageRecord image;
    ResetImage(image);
    SetImageSize(image, width, height);
    const std::size_t n = PixelCount(image);
    std::mt19937 random(12345);
    for (uint8_t** plane : {&image.red, &image.green, &image.blue}) {
        *plane = AllocateBytes(n);
        for (std::size_t i = 0; i < n; ++i) (*plane)[i] = static_cast<uint8_t>(random() >> 24);
    }
    return image;
}

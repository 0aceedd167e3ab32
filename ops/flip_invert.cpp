// Flips and inversion. The flips swap mirrored rows (vertical) or reverse
// each row (horizontal) in place through a scratch buffer of one row: the
// result is the same as filling whole scratch planes from the untouched image
// and copying them back, with one row of scratch memory instead of three
// planes and half the memory traffic.
#include "ops/flip_invert.h"

#include <cstring>
#include <initializer_list>

#include "image/memory.h"

namespace {

void SwapMirroredRows(uint8_t* plane, std::size_t width, std::size_t height, uint8_t* row) {
    for (std::size_t y = 0; y < height / 2; ++y) {
        uint8_t* lower = plane + y * width;
        uint8_t* upper = plane + (height - 1 - y) * width;
        std::memcpy(row, lower, width);
        std::memcpy(lower, upper, width);
        std::memcpy(upper, row, width);
    }
}

void ReverseRows(uint8_t* plane, std::size_t width, std::size_t height, uint8_t* __restrict row) {
    for (std::size_t y = 0; y < height; ++y) {
        uint8_t* __restrict line = plane + y * width;
        for (std::size_t x = 0; x < width; ++x) row[x] = line[width - 1 - x];
        std::memcpy(line, row, width);
    }
}

void InvertPlane(uint8_t* __restrict plane, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) plane[i] = static_cast<uint8_t>(255 - plane[i]);
}

// Both flips: one plane at a time, with one row of scratch.
void FlipPlanes(ImageRecord& image,
                void (*flip)(uint8_t* plane, std::size_t width, std::size_t height, uint8_t* row)) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    const auto width = static_cast<std::size_t>(image.infoHeader.biWidth);
    const std::size_t height = n / width;
    ScratchBuffer row = AllocateScratch(width);
    for (uint8_t* plane : {image.red, image.green, image.blue}) flip(plane, width, height, row.get());
}

}  // namespace

void FlipVertical(ImageRecord& image) { FlipPlanes(image, SwapMirroredRows); }

void FlipHorizontal(ImageRecord& image) { FlipPlanes(image, ReverseRows); }

void InvertColors(ImageRecord& image) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    for (uint8_t* plane : {image.red, image.green, image.blue}) InvertPlane(plane, n);
}

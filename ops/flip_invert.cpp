// Flips and inversion. The flips swap mirrored rows (vertical) or reverse
// each row (horizontal) in place through a scratch buffer of one row per
// block of rows: the
// result is the same as filling whole scratch planes from the untouched image
// and copying them back, with one row of scratch memory instead of three
// planes and half the memory traffic.
#include "ops/flip_invert.h"

#include <cstring>
#include <initializer_list>

#include "image/memory.h"
#include "ops/pixel_blocks.h"

namespace {

// Rows [first, end) of the lower half swap with their mirrored rows.
void SwapMirroredRows(uint8_t* plane, std::size_t width, std::size_t height, std::size_t first,
                      std::size_t end, uint8_t* row) {
    for (std::size_t y = first; y < end; ++y) {
        uint8_t* lower = plane + y * width;
        uint8_t* upper = plane + (height - 1 - y) * width;
        std::memcpy(row, lower, width);
        std::memcpy(lower, upper, width);
        std::memcpy(upper, row, width);
    }
}

void ReverseRows(uint8_t* plane, std::size_t width, std::size_t first, std::size_t end,
                 uint8_t* __restrict row) {
    for (std::size_t y = first; y < end; ++y) {
        uint8_t* __restrict line = plane + y * width;
        for (std::size_t x = 0; x < width; ++x) row[x] = line[width - 1 - x];
        std::memcpy(line, row, width);
    }
}

void InvertPlane(uint8_t* __restrict plane, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) plane[i] = static_cast<uint8_t>(255 - plane[i]);
}

}  // namespace

// Blocks of row pairs: each pair is two rows of each of the three planes. A
// middle row (odd height) stays where it is.
void FlipVertical(ImageRecord& image, const WorkContext& work) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    const auto width = static_cast<std::size_t>(image.Width());
    const std::size_t height = n / width;
    ForEachRowBlock(
        image, work, static_cast<int64_t>(height / 2),
        [&](std::size_t first, std::size_t end) {
            ScratchBuffer row = AllocateScratch(width);
            for (uint8_t* plane : {image.red, image.green, image.blue})
                SwapMirroredRows(plane, width, height, first, end, row.get());
        },
        6);
    AddProgress(work, 3 * (height % 2));
}

void FlipHorizontal(ImageRecord& image, const WorkContext& work) {
    const std::size_t n = PixelCount(image);
    if (n == 0) return;
    const auto width = static_cast<std::size_t>(image.Width());
    ForEachRowBlock(image, work, image.Height(), [&](std::size_t first, std::size_t end) {
        ScratchBuffer row = AllocateScratch(width);
        for (uint8_t* plane : {image.red, image.green, image.blue})
            ReverseRows(plane, width, first, end, row.get());
    });
}

void InvertColors(ImageRecord& image, const WorkContext& work) {
    ForEachPixelBlock(image, work, [&](std::size_t i, std::size_t count) {
        for (uint8_t* plane : {image.red, image.green, image.blue}) InvertPlane(plane + i, count);
    });
}

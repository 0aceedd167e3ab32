// Blocks of rows for the point operations (pixel_blocks.h).
#include "ops/pixel_blocks.h"

namespace {

// Cuts an image into blocks of whole rows and turns each block's rows into a run of pixel indices.
// ForEachPixelBlock builds on ForEachRowBlock, which leaves the scheduling and progress to
// ForEachBlock. BlockRows divides by width, so a zero width must be turned away before it is
// called.
int64_t BlockRows(std::size_t width) {
    return width >= kPointBlockPixels ? 1 : static_cast<int64_t>(kPointBlockPixels / width);
}

}  // namespace

void ForEachRowBlock(const ImageRecord& image, const WorkContext& work, int64_t rows,
                     const std::function<void(std::size_t firstRow, std::size_t endRow)>& body,
                     uint64_t unitsPerRow) {
    const auto width = static_cast<std::size_t>(image.Width());
    if (width == 0 || rows <= 0) return;
    ForEachBlock(work, rows, BlockRows(width), unitsPerRow, [&](int64_t begin, int64_t end) {
        body(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
    });
}

void ForEachPixelBlock(const ImageRecord& image, const WorkContext& work,
                       const std::function<void(std::size_t first, std::size_t count)>& body,
                       uint64_t unitsPerRow) {
    if (PixelCount(image) == 0) return;
    const auto width = static_cast<std::size_t>(image.Width());
    ForEachRowBlock(
        image, work, image.Height(),
        [&](std::size_t firstRow, std::size_t endRow) {
            // With width 1000 a block has 65 rows, so rows 65 to 130 become first 65000, count
            // 65000.
            body(firstRow * width, (endRow - firstRow) * width);
        },
        unitsPerRow);
}

// The split of a point operation over threads: the image's pixels in blocks
// of whole rows (work_context.h's ForEachBlock), each block a run of
// consecutive pixel indices. A point operation's result at a pixel depends on
// that pixel alone, so the blocks may run in any order and on any thread.
#pragma once

#include <cstddef>
#include <functional>

#include "image/image_record.h"
#include "work/work_context.h"

// About this many pixels to a block (whole rows, at least one). With
// kMinBlocksPerBand, an image of fewer than four blocks' pixels stays on the
// calling thread, where starting helpers would cost more than they save.
constexpr std::size_t kPointBlockPixels = std::size_t{1} << 16;

// Runs body(first, count) over pixel indices [first, first + count) that
// cover the image once, in blocks of rows; each block adds 3 progress units
// per row (unitsPerRow otherwise), and no block starts once work is
// cancelled.
void ForEachPixelBlock(const ImageRecord& image, const WorkContext& work,
                       const std::function<void(std::size_t first, std::size_t count)>& body,
                       uint64_t unitsPerRow = 3);

// The same over rows: body(firstRow, endRow).
void ForEachRowBlock(const ImageRecord& image, const WorkContext& work, int64_t rows,
                     const std::function<void(std::size_t firstRow, std::size_t endRow)>& body,
                     uint64_t unitsPerRow = 3);

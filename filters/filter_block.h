// Internal to filters/: the block of rows that a 3 x 3 kernel computes, the
// one thing that the frame (filter3x3_pass.h) and the kernels' entry points
// (filter_kernels.h) both need; apart, so that the frame does not include the
// list of kernels that is built from it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/border_mode.h"

// Interior plane rows [begin, end) of one pass, 1 <= begin < end <= height - 1,
// of a plane width >= 3. Blocks of one pass run at the same time, each
// writing its own rows, so the rows next to a block, begin - 1 and end, may
// already hold another block's results: the block reads their old values from
// rowBelow and rowAbove, copies made before any block ran (or the outermost
// rows themselves, which no block writes).
struct FilterBlock {
    uint8_t* planes[3];
    std::size_t width;
    std::size_t begin;
    std::size_t end;
    const uint8_t* rowBelow[3];  // old plane row begin - 1 of each colour
    const uint8_t* rowAbove[3];  // old plane row end of each colour
    BorderMode border;           // ZeroBorder: columns 0 and width - 1 of the block's rows become 0
};

// Internal to filters/: the list of filter kernels, the block of rows that a
// kernel computes, and the entry point that each instruction-set build of
// filter_kernels.cpp provides. The public operations (filters.h) name a
// kernel; filter_isa.cpp cuts the image into blocks and runs the kernel over
// them with the selected build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/filters.h"
#include "image/image_record.h"
#include "work/work_context.h"

enum class FilterKind {
    kMean,
    kSharpen4,
    kSharpen8,
    kLaplacian4,
    kLaplacian8,
    kRobertsX,
    kRobertsY,
    kRobertsStrength,
    kPrewittX,
    kPrewittY,
    kPrewittStrength,
    kSobelX,
    kSobelY,
    kSobelStrength,
    kMedian,
};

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

// filter_kernels.cpp compiled once per instruction set, each build in its own
// namespace so that nothing of one can stand in for the other at link time.
namespace filters_baseline {
void RunFilterBlock(FilterKind kind, const FilterBlock& block);
}
namespace filters_avx2 {
void RunFilterBlock(FilterKind kind, const FilterBlock& block);
}

// Runs the kernel over the whole image with the build that ActiveFilterIsa()
// names, in blocks over work.threads threads.
void RunSelectedFilter(ImageRecord& image, FilterKind kind, const WorkContext& work);

// Internal to filters/: the list of filter kernels and the entry point that
// each instruction-set build of filter_kernels.cpp provides for a block of
// rows (filter_block.h). The public operations (filters.h) name a kernel;
// filter_isa.cpp cuts the image into blocks and runs the kernel over them
// with the selected build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filters/filter_block.h"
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

// filter_kernels.cpp compiled once per instruction set (baseline, AVX2, AVX-512), each build in its
// own namespace so that nothing of one can stand in for the other at link time.
namespace filters_baseline {
void RunFilterBlock(FilterKind kind, const FilterBlock& block);
}
namespace filters_avx2 {
void RunFilterBlock(FilterKind kind, const FilterBlock& block);
}
namespace filters_avx512 {
void RunFilterBlock(FilterKind kind, const FilterBlock& block);
}

// Runs the kernel over the whole image with the build that ActiveFilterIsa()
// names, in blocks over work.threads threads.
void RunSelectedFilter(ImageRecord& image, FilterKind kind, const WorkContext& work);

// Internal to filters/: the list of filter kernels and the entry point that
// each instruction-set build of filter_kernels.cpp provides. The public
// operations (filters.h) name a kernel; filter_isa.cpp runs it with the
// selected build.
#pragma once

#include "image/image_record.h"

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

// filter_kernels.cpp compiled once per instruction set, each build in its own
// namespace so that nothing of one can stand in for the other at link time.
namespace filters_baseline {
void RunFilter(ImageRecord& image, FilterKind kind);
}
namespace filters_avx2 {
void RunFilter(ImageRecord& image, FilterKind kind);
}

// Runs the kernel with the build that ActiveFilterIsa() names.
void RunSelectedFilter(ImageRecord& image, FilterKind kind);

// Internal to filters/: the row kernels of the filters of any size
// (large_filters.h), each a function of a range of output rows of one plane,
// so that large_filters.cpp can hand bands of rows to threads. Each kernel
// file is compiled once per instruction set into its own namespace, as
// filter_kernels.cpp is; the types here hold data only.
//
// A kernel reads any row of src (replicating the edge rows and columns) and
// writes rows [begin, end) of dst; src and dst never overlap, and nothing
// else is shared, so bands may run at the same time.
#pragma once

#include <cstdint>

struct PlaneRows {
    const uint8_t* src;
    uint8_t* dst;
    int32_t width;
    int32_t height;
};

// The Gaussian or the unsharp mask in fixed point. The row pass gives
// t = sum firstWeights[|j|] * src(x + j), firstWeights summing to
// 2^firstShift over -radius ... radius, kept as T = round(t / 2^(firstShift
// - 7)), the value in 1/128 (at most 255 * 128); the column pass gives
// U = sum secondWeights[|i|] * T(y + i), secondWeights summing to
// 2^secondShift, so that U / 2^(secondShift + 7) is the Gaussian. Every
// weight is at most 32767, firstShift is 8 ... 23 and secondShift at most 16,
// so that every sum fits in 32 bits; all of it is integer arithmetic, the
// same in every build.
struct GaussianPlan {
    const int32_t* firstWeights;   // [0 ... radius]
    const int32_t* secondWeights;  // [0 ... radius]
    int32_t firstShift;
    int32_t secondShift;
    int32_t radius;
    bool unsharp;  // v + amount * (v - g) instead of g, in float
    float amount;
};

// A custom kernel laid out over the plane: taps[i * width + j] multiplies
// src at plane row y + rowOffset - i and column x + j - columnOffset. With
// exact set, every tap is an integer and every sum of taps times bytes is a
// float integer below 2^24, and the result is
// floor((2 S + bias) / (2 divisor)) for the integer divisor (positive) and
// bias = (2 offset + 1) * divisor, computed without rounding error.
// Otherwise taps, divisor and offset are doubles and the sum is a double.
//
// An exact kernel whose matrix has rank 1 is also given as the outer product
// of two integer vectors, taps[i * width + j] = columnTaps[i] * rowTaps[j],
// and is then summed in two passes, a row of sums R = sum rowTaps[j] *
// src(x + j) per source row and S = sum columnTaps[i] * R(row i): the very
// integer S of the direct sum, since every partial sum of either pass is an
// integer below 255 times the sum of the taps' magnitudes, below 2^24, which
// float holds exactly.
struct CustomPlan {
    int32_t width;
    int32_t height;
    const float* floatTaps;    // exact
    const double* doubleTaps;  // not exact
    const float* columnTaps;   // exact and separable: [height]
    const float* rowTaps;      // exact and separable: [width]
    bool exact;
    bool separable;
    int32_t intDivisor;  // exact: 1 ... 2^16
    int32_t bias;        // exact
    double divisor;      // not exact
    double offset;
};

// The median runs on histograms kept per column from this radius on (to
// kMedianHistogramMaxRadius), below it and beyond on a sliding histogram
// (median_kernels.cpp).
constexpr int32_t kMedianHistogramMinRadius = 5;
constexpr int32_t kMedianHistogramMaxRadius = 127;

#define LUMARIN_DECLARE_LARGE_KERNELS                                                    \
    void GaussianRows(const PlaneRows& plane, const GaussianPlan& plan, int64_t begin,   \
                      int64_t end);                                                      \
    void BoxRows(const PlaneRows& plane, int32_t radius, int64_t begin, int64_t end);    \
    void RankRows(const PlaneRows& plane, int32_t radius, bool maximum, int64_t begin,   \
                  int64_t end);                                                          \
    void MedianRows(const PlaneRows& plane, int32_t radius, int64_t begin, int64_t end); \
    void CustomRows(const PlaneRows& plane, const CustomPlan& plan, int64_t begin, int64_t end);

namespace filters_baseline {
LUMARIN_DECLARE_LARGE_KERNELS
}
namespace filters_avx2 {
LUMARIN_DECLARE_LARGE_KERNELS
}
namespace filters_avx512 {
LUMARIN_DECLARE_LARGE_KERNELS
}

#undef LUMARIN_DECLARE_LARGE_KERNELS

// Internal to geometry/: the loops that apply the taps of a resize, in
// Pillow's 22-bit fixed point. They work on 32-bit integers only, with
// SSE4.1 (which the x86-64-v2 baseline has) and, in the builds chosen at run
// time on machines that have them, AVX2 and AVX-512; every build computes the
// same bytes as the plain loops they replace.
#pragma once

#include <cstdint>

constexpr int kResamplePrecisionBits = 32 - 8 - 2;

// The taps of every output pixel of one axis, as the loops read them:
// source indices first[i] .. first[i] + count[i] - 1 with weights
// weights[i * taps + k]. Plain pointers: the loops are compiled once per
// instruction set (see CMakeLists.txt) and must not share inline code.
struct AxisView {
    int32_t taps;
    const int32_t* first;
    const int32_t* count;
    const int32_t* weights;
};

// The loops, once per instruction-set build, each build in its own namespace:
//
// ResampleRow: one row, dst[x] for x < outSize from src.
// ResampleEightRows: eight rows at once, src[i] to dst[i]. They are turned
//   into columns of eight bytes first (scratchIn, 8 * inSize + 16 bytes), so
//   that each tap of the eight rows is one load; the results (scratchOut,
//   8 * outSize bytes) are turned back into rows.
// AveragePairs: dst[x] = (src[2 x] + src[2 x + 1] + 1) / 2, what two taps of
//   one half each give.
// HalveRows: the box halving both ways in one pass: the rounded mean of the
//   two rows' AveragePairs, exactly what the two passes give.
// ResampleColumns: dst[x] for x < width from column x of the count rows,
//   with weights w.
namespace geometry_baseline {
void ResampleRow(const uint8_t* src, uint8_t* dst, int32_t outSize, const AxisView& axis);
void ResampleEightRows(const uint8_t* const* src, uint8_t* const* dst, int32_t inSize,
                       int32_t outSize, const AxisView& axis, uint8_t* scratchIn,
                       uint8_t* scratchOut);
void AveragePairs(const uint8_t* src, uint8_t* dst, int32_t outSize);
void HalveRows(const uint8_t* upper, const uint8_t* lower, uint8_t* dst, int32_t outSize);
void ResampleColumns(const uint8_t* const* rows, int32_t count, const int32_t* w, uint8_t* dst,
                     int32_t width);
}  // namespace geometry_baseline

namespace geometry_avx2 {
void ResampleRow(const uint8_t* src, uint8_t* dst, int32_t outSize, const AxisView& axis);
void ResampleEightRows(const uint8_t* const* src, uint8_t* const* dst, int32_t inSize,
                       int32_t outSize, const AxisView& axis, uint8_t* scratchIn,
                       uint8_t* scratchOut);
void AveragePairs(const uint8_t* src, uint8_t* dst, int32_t outSize);
void HalveRows(const uint8_t* upper, const uint8_t* lower, uint8_t* dst, int32_t outSize);
void ResampleColumns(const uint8_t* const* rows, int32_t count, const int32_t* w, uint8_t* dst,
                     int32_t width);
}  // namespace geometry_avx2

namespace geometry_avx512 {
void ResampleRow(const uint8_t* src, uint8_t* dst, int32_t outSize, const AxisView& axis);
void ResampleEightRows(const uint8_t* const* src, uint8_t* const* dst, int32_t inSize,
                       int32_t outSize, const AxisView& axis, uint8_t* scratchIn,
                       uint8_t* scratchOut);
void AveragePairs(const uint8_t* src, uint8_t* dst, int32_t outSize);
void HalveRows(const uint8_t* upper, const uint8_t* lower, uint8_t* dst, int32_t outSize);
void ResampleColumns(const uint8_t* const* rows, int32_t count, const int32_t* w, uint8_t* dst,
                     int32_t width);
}  // namespace geometry_avx512

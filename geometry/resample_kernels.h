// Internal to geometry/: the taps of one axis of a resize and the loops that
// apply them, in Pillow's 22-bit fixed point. The loops use SSE4.1, which the
// x86-64-v2 baseline has, on 32-bit integers only, so every build computes
// the same bytes as the plain loops they replace.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kResamplePrecisionBits = 32 - 8 - 2;

// The taps of every output pixel of one axis: source indices
// first[i] .. first[i] + count[i] - 1 with weights[i * taps + k].
struct AxisTaps {
    int32_t taps = 0;
    std::vector<int32_t> first;
    std::vector<int32_t> count;
    std::vector<int32_t> weights;
    // Output i is the rounded mean of sources 2 i and 2 i + 1 (two taps of
    // one half each: a box halving the size), which AveragePairs computes.
    bool pairs = false;
};

// One row: dst[x] for x < outSize from src.
void ResampleRow(const uint8_t* src, uint8_t* dst, int32_t outSize, const AxisTaps& axis);

// Eight rows at once: src[i] to dst[i]. They are turned into columns of eight
// bytes first (scratchIn, 8 * inSize + 16 bytes), so that each tap of the
// eight rows is one load; the results (scratchOut, 8 * outSize bytes) are
// turned back into rows.
void ResampleEightRows(const uint8_t* const* src, uint8_t* const* dst, int32_t inSize,
                       int32_t outSize, const AxisTaps& axis, uint8_t* scratchIn,
                       uint8_t* scratchOut);

// dst[x] = (src[2 x] + src[2 x + 1] + 1) / 2: what two taps of one half each give.
void AveragePairs(const uint8_t* src, uint8_t* dst, int32_t outSize);

// dst[x] for x < width from column x of the count rows, with weights w.
void ResampleColumns(const uint8_t* const* rows, int32_t count, const int32_t* w, uint8_t* dst,
                     int32_t width);

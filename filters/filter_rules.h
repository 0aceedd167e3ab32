// The row rules of the 3 x 3 filters, for Filter3x3Pass (filter3x3_pass.h):
// each computes one interior row of one plane from the rows below, at and
// above it. Built into each instruction-set namespace of filter_kernels.cpp,
// so include it only there.
//
// The loops are written for the vectoriser: no calls, no branches, and sums in
// 16-bit lanes wherever the bounds allow (every response here lies within
// -2040 ... 2295). Plain conditionals serve as min and max; std::min and
// std::max would be inline functions shared with the other instruction-set
// build, which must not happen (see filter_kernels.cpp).
#pragma once

#include <cstdint>

#ifndef LUMARIN_FILTER_ISA_NAMESPACE
#error "filter_rules.h belongs to filter_kernels.cpp, built once per instruction set"
#endif

namespace LUMARIN_FILTER_ISA_NAMESPACE {

#define LUMARIN_ROW_RULE_ARGS                                       \
    const uint8_t* __restrict below, const uint8_t* __restrict row, \
        const uint8_t* __restrict above, uint8_t* __restrict out, int count

inline int16_t Min16(int16_t a, int16_t b) {
    return a < b ? a : b;
}
inline int16_t Max16(int16_t a, int16_t b) {
    return a > b ? a : b;
}
inline uint8_t Min8(uint8_t a, uint8_t b) {
    return a < b ? a : b;
}
inline uint8_t Max8(uint8_t a, uint8_t b) {
    return a > b ? a : b;
}
inline uint8_t Clamp0To255(int16_t s) {
    return static_cast<uint8_t>(Max16(Min16(s, 255), 0));
}
inline uint8_t AbsAtMost255(int16_t s) {
    return static_cast<uint8_t>(Min16(s < 0 ? -s : s, 255));
}

// floor(sqrt(q)) at most 255, exactly, in float lanes (twice as many as
// double lanes). The integer root is monotonic and isqrt(65535) = 255, so q
// may be clamped to 65535 first, and a float holds it exactly. Rounding the
// float root moves it by at most 2^-17, while the root of a q just below a
// square (m + 1)^2 <= 65536 lies at least 1/512 below m + 1: truncation gives
// m. A test checks every pair |SX|, |SY| <= 255, which covers every q below
// 65536 that an operator can produce.
inline uint8_t RootAtMost255(int32_t q) {
    const float clamped = static_cast<float>(q < 65535 ? q : 65535);
    return static_cast<uint8_t>(static_cast<int32_t>(__builtin_sqrtf(clamped)));
}

// S / 9 with truncation; S is at most 9 * 255, so it stays in 16 bits.
struct MeanRule {
    void operator()(LUMARIN_ROW_RULE_ARGS) const {
        for (int i = 0; i < count; ++i) {
            const uint16_t s =
                static_cast<uint16_t>(below[i - 1] + below[i] + below[i + 1] + row[i - 1] + row[i] +
                                      row[i + 1] + above[i - 1] + above[i] + above[i + 1]);
            out[i] = static_cast<uint8_t>(s / 9);
        }
    }
};

struct Sharpen4Rule {
    void operator()(LUMARIN_ROW_RULE_ARGS) const {
        for (int i = 0; i < count; ++i) {
            const int16_t s =
                static_cast<int16_t>(5 * row[i] - below[i] - row[i - 1] - row[i + 1] - above[i]);
            out[i] = Clamp0To255(s);
        }
    }
};

struct Sharpen8Rule {
    void operator()(LUMARIN_ROW_RULE_ARGS) const {
        for (int i = 0; i < count; ++i) {
            const int16_t s = static_cast<int16_t>(9 * row[i] - below[i - 1] - below[i] -
                                                   below[i + 1] - row[i - 1] - row[i + 1] -
                                                   above[i - 1] - above[i] - above[i + 1]);
            out[i] = Clamp0To255(s);
        }
    }
};

struct Laplacian4Rule {
    void operator()(LUMARIN_ROW_RULE_ARGS) const {
        for (int i = 0; i < count; ++i) {
            const int16_t s =
                static_cast<int16_t>(below[i] + row[i - 1] + row[i + 1] + above[i] - 4 * row[i]);
            out[i] = AbsAtMost255(s);
        }
    }
};

struct Laplacian8Rule {
    void operator()(LUMARIN_ROW_RULE_ARGS) const {
        for (int i = 0; i < count; ++i) {
            const int16_t s = static_cast<int16_t>(below[i - 1] + below[i] + below[i + 1] +
                                                   row[i - 1] + row[i + 1] + above[i - 1] +
                                                   above[i] + above[i + 1] - 8 * row[i]);
            out[i] = AbsAtMost255(s);
        }
    }
};

// The X and Y responses of the edge operators at column i, from the tables
// as oriented above: below is plane row y - 1, the row below on screen.
struct Roberts {
    static int16_t X(const uint8_t* below, const uint8_t* row, const uint8_t*, int i) {
        return static_cast<int16_t>(row[i] - below[i + 1]);
    }
    static int16_t Y(const uint8_t* below, const uint8_t* row, const uint8_t*, int i) {
        return static_cast<int16_t>(row[i + 1] - below[i]);
    }
};

struct Prewitt {
    static int16_t X(const uint8_t* below, const uint8_t* row, const uint8_t* above, int i) {
        return static_cast<int16_t>(below[i + 1] + row[i + 1] + above[i + 1] - below[i - 1] -
                                    row[i - 1] - above[i - 1]);
    }
    static int16_t Y(const uint8_t* below, const uint8_t* row, const uint8_t* above, int i) {
        (void)row;
        return static_cast<int16_t>(below[i - 1] + below[i] + below[i + 1] - above[i - 1] -
                                    above[i] - above[i + 1]);
    }
};

struct Sobel {
    static int16_t X(const uint8_t* below, const uint8_t* row, const uint8_t* above, int i) {
        return static_cast<int16_t>(below[i + 1] + 2 * row[i + 1] + above[i + 1] - below[i - 1] -
                                    2 * row[i - 1] - above[i - 1]);
    }
    static int16_t Y(const uint8_t* below, const uint8_t* row, const uint8_t* above, int i) {
        (void)row;
        return static_cast<int16_t>(below[i - 1] + 2 * below[i] + below[i + 1] - above[i - 1] -
                                    2 * above[i] - above[i + 1]);
    }
};

template <class Operator>
struct EdgeXRule {
    void operator()(LUMARIN_ROW_RULE_ARGS) const {
        for (int i = 0; i < count; ++i) out[i] = AbsAtMost255(Operator::X(below, row, above, i));
    }
};

template <class Operator>
struct EdgeYRule {
    void operator()(LUMARIN_ROW_RULE_ARGS) const {
        for (int i = 0; i < count; ++i) out[i] = AbsAtMost255(Operator::Y(below, row, above, i));
    }
};

// SX * SX + SY * SY reaches 2 * 1020 * 1020, so the squares are 32-bit.
template <class Operator>
struct EdgeStrengthRule {
    void operator()(LUMARIN_ROW_RULE_ARGS) const {
        for (int i = 0; i < count; ++i) {
            const int32_t sx = Operator::X(below, row, above, i);
            const int32_t sy = Operator::Y(below, row, above, i);
            out[i] = RootAtMost255(sx * sx + sy * sy);
        }
    }
};

// The fifth smallest of nine: sort each column of three, then the median is
// the median of (largest of the column minima, median of the column medians,
// smallest of the column maxima). Branch-free, so it costs the same for every
// image; any selection of the fifth smallest gives the same byte. Sharing
// each column's sort between its three outputs (through small arrays) was
// measured and gained nothing, so every output sorts its own three columns.
struct MedianRule {
    static void Sort3(uint8_t a, uint8_t b, uint8_t c, uint8_t& lo, uint8_t& mid, uint8_t& hi) {
        const uint8_t minAB = Min8(a, b);
        const uint8_t maxAB = Max8(a, b);
        lo = Min8(minAB, c);
        hi = Max8(maxAB, c);
        mid = Max8(minAB, Min8(maxAB, c));
    }
    static uint8_t Median3(uint8_t a, uint8_t b, uint8_t c) {
        return Max8(Min8(a, b), Min8(Max8(a, b), c));
    }
    void operator()(LUMARIN_ROW_RULE_ARGS) const {
        for (int i = 0; i < count; ++i) {
            uint8_t lo0, mid0, hi0, lo1, mid1, hi1, lo2, mid2, hi2;
            Sort3(below[i - 1], row[i - 1], above[i - 1], lo0, mid0, hi0);
            Sort3(below[i], row[i], above[i], lo1, mid1, hi1);
            Sort3(below[i + 1], row[i + 1], above[i + 1], lo2, mid2, hi2);
            const uint8_t maxLo = Max8(Max8(lo0, lo1), lo2);
            const uint8_t minHi = Min8(Min8(hi0, hi1), hi2);
            out[i] = Median3(maxLo, Median3(mid0, mid1, mid2), minHi);
        }
    }
};

#undef LUMARIN_ROW_RULE_ARGS

}  // namespace LUMARIN_FILTER_ISA_NAMESPACE

// Custom kernel of up to 15 x 15 by a direct sum: each output row adds, for
// every tap, the coefficient times the source row it applies to, shifted by
// the tap's column, over chunks of a row whose sums stay in registers. The
// rows around the output row are kept as padded copies (edge values past the
// sides) in float, or in double when the kernel is not exact (CustomPlan).
// Compiled once per instruction set (see CMakeLists.txt).
#include "filters/large_kernel_support.h"

namespace LUMARIN_FILTER_ISA_NAMESPACE {

namespace {

constexpr int32_t kChunk = 32;

// floor(n / d2) for d2 > 0, as a byte: a float estimate, kept within
// -1 ... 256 so that the products below stay in range, then moved by one
// where the exact integer products say so.
inline uint8_t FloorQuotientByte(int32_t n, int32_t d2, float inverse) {
    float estimate = __builtin_floorf(static_cast<float>(n) * inverse);
    estimate = estimate < -1.0f ? -1.0f : (estimate > 256.0f ? 256.0f : estimate);
    int32_t q = static_cast<int32_t>(estimate);
    q = q * d2 > n ? q - 1 : ((q + 1) * d2 <= n ? q + 1 : q);
    return static_cast<uint8_t>(q < 0 ? 0 : (q > 255 ? 255 : q));
}

inline uint8_t RoundDoubleToByte(double value) {
    double v = value + 0.5;
    v = v < 0.0 ? 0.0 : (v > 255.0 ? 255.0 : v);
    return static_cast<uint8_t>(static_cast<int32_t>(__builtin_floor(v)));
}

template <class T>
void PadRow(const PlaneRows& plane, int64_t y, int32_t cx, T* out) {
    const uint8_t* row = SourceRow(plane, y);
    const int32_t w = plane.width;
    for (int32_t i = 0; i < cx; ++i) {
        out[i] = static_cast<T>(row[0]);
        out[cx + w + i] = static_cast<T>(row[w - 1]);
    }
    for (int32_t x = 0; x < w; ++x) out[cx + x] = static_cast<T>(row[x]);
}

// Sums of the chunk x0 ... x0 + n - 1; rows[i] is the padded row of tap row i.
template <class T, bool kFull>
void SumChunk(const CustomPlan& plan, const T* taps, T* const* rows, int32_t x0, int32_t count,
              T* sum) {
    const int32_t n = kFull ? kChunk : count;
    for (int32_t k = 0; k < n; ++k) sum[k] = 0;
    for (int32_t i = 0; i < plan.height; ++i) {
        const T* row = rows[i] + x0;
        for (int32_t j = 0; j < plan.width; ++j) {
            const T c = taps[i * plan.width + j];
            if (c == 0) continue;
            const T* at = row + j;
            for (int32_t k = 0; k < n; ++k) sum[k] += c * at[k];
        }
    }
}

template <bool kFull>
void ExactChunk(const CustomPlan& plan, float* const* rows, int32_t x0, int32_t count,
                uint8_t* out) {
    const int32_t n = kFull ? kChunk : count;
    float sum[kChunk];
    SumChunk<float, kFull>(plan, plan.floatTaps, rows, x0, count, sum);
    const int32_t d2 = 2 * plan.intDivisor;
    const float inverse = 1.0f / static_cast<float>(d2);
    for (int32_t k = 0; k < n; ++k) {
        const int32_t s = static_cast<int32_t>(sum[k]);
        out[x0 + k] = FloorQuotientByte(2 * s + plan.bias, d2, inverse);
    }
}

template <bool kFull>
void DoubleChunk(const CustomPlan& plan, double* const* rows, int32_t x0, int32_t count,
                 uint8_t* out) {
    const int32_t n = kFull ? kChunk : count;
    double sum[kChunk];
    SumChunk<double, kFull>(plan, plan.doubleTaps, rows, x0, count, sum);
    for (int32_t k = 0; k < n; ++k)
        out[x0 + k] = RoundDoubleToByte(sum[k] / plan.divisor + plan.offset);
}

template <class T, class Chunk, class ShortChunk>
void RunRows(const PlaneRows& plane, const CustomPlan& plan, int64_t begin, int64_t end,
             Chunk chunk, ShortChunk shortChunk) {
    const int32_t w = plane.width;
    const int32_t h = plan.height;
    const int32_t cx = (plan.width - 1) / 2;
    const int32_t cy = (plan.height - 1) / 2;
    const std::size_t paddedWidth = static_cast<std::size_t>(w) + 2 * static_cast<std::size_t>(cx);
    Scratch<T> ring(paddedWidth * static_cast<std::size_t>(h));
    Scratch<T*> rows(static_cast<std::size_t>(h));
    // rows[i]: plane row y + cy - i, so rows[h - 1] is the lowest.
    for (int32_t i = 0; i < h; ++i) {
        rows.data()[i] = ring.data() + i * paddedWidth;
        PadRow(plane, begin + cy - i, cx, rows.data()[i]);
    }
    for (int64_t y = begin; y < end; ++y) {
        if (y > begin) {
            // The lowest row leaves; the new top one is plane row y + cy.
            T* lowest = rows.data()[h - 1];
            for (int32_t i = h - 1; i > 0; --i) rows.data()[i] = rows.data()[i - 1];
            rows.data()[0] = lowest;
            PadRow(plane, y + cy, cx, lowest);
        }
        uint8_t* out = plane.dst + y * w;
        if (w < kChunk) {
            shortChunk(rows.data(), w, out);
            continue;
        }
        for (int32_t x0 = 0;; x0 += kChunk) {
            if (x0 + kChunk >= w) {
                chunk(rows.data(), w - kChunk, out);
                break;
            }
            chunk(rows.data(), x0, out);
        }
    }
}

}  // namespace

void CustomRows(const PlaneRows& plane, const CustomPlan& plan, int64_t begin, int64_t end) {
    if (plan.exact) {
        RunRows<float>(
            plane, plan, begin, end,
            [&](float* const* rows, int32_t x0, uint8_t* out) {
                ExactChunk<true>(plan, rows, x0, kChunk, out);
            },
            [&](float* const* rows, int32_t n, uint8_t* out) {
                ExactChunk<false>(plan, rows, 0, n, out);
            });
    } else {
        RunRows<double>(
            plane, plan, begin, end,
            [&](double* const* rows, int32_t x0, uint8_t* out) {
                DoubleChunk<true>(plan, rows, x0, kChunk, out);
            },
            [&](double* const* rows, int32_t n, uint8_t* out) {
                DoubleChunk<false>(plan, rows, 0, n, out);
            });
    }
}

}  // namespace LUMARIN_FILTER_ISA_NAMESPACE

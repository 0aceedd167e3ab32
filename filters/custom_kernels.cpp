// Custom kernel of up to 15 x 15. An exact kernel of rank 1 goes in two
// passes, along the rows and then down the columns (CustomPlan); any other by
// a direct sum: each output row adds, for every tap, the coefficient times
// the source row it applies to, shifted by the tap's column, over chunks of a
// row whose sums stay in registers. The rows around the output row are kept
// as padded copies (edge values past the sides) in float, or in double when
// the kernel is not exact (CustomPlan).
// Compiled once per instruction set (see CMakeLists.txt).
#include <cstring>

#include "filters/large_kernel_support.h"

#ifdef LUMARIN_FILTER_ISA_AVX512
#include <immintrin.h>
#endif

namespace LUMARIN_FILTER_ISA_NAMESPACE {

namespace {

// Columns of a chunk: four vectors of sums in registers with AVX-512, else
// four or eight.
#if defined(__AVX512F__)
constexpr int32_t kChunk = 64;
#else
constexpr int32_t kChunk = 32;
#endif

// Whole vectors of floats, 16 where AVX-512 is on, 8 with AVX2, else 4 (a
// wider type would be split, and passing it would change the baseline
// build's ABI).
#if defined(__AVX512F__)
typedef float Floats __attribute__((vector_size(64)));
typedef int32_t Ints __attribute__((vector_size(64)));
typedef uint8_t Bytes __attribute__((vector_size(16)));
#elif defined(__AVX2__)
typedef float Floats __attribute__((vector_size(32)));
typedef int32_t Ints __attribute__((vector_size(32)));
typedef uint8_t Bytes __attribute__((vector_size(8)));
#else
typedef float Floats __attribute__((vector_size(16)));
typedef int32_t Ints __attribute__((vector_size(16)));
typedef uint8_t Bytes __attribute__((vector_size(4)));
#endif
constexpr int32_t kLanes = static_cast<int32_t>(sizeof(Floats) / sizeof(float));
constexpr int32_t kVectors = kChunk / kLanes;

// floor(n / d2) for d2 > 0, clamped to a byte: a float estimate, kept within
// -1 ... 256 so that the products below stay in range, then moved by one
// where the exact integer products say so. (A comparison of vectors gives
// -1 where it holds.)
inline Bytes FloorQuotientBytes(Ints n, int32_t d2, float inverse) {
    const Floats estimate = __builtin_convertvector(n, Floats) * inverse;
    Ints q = __builtin_convertvector(estimate, Ints);                          // toward zero
    q += __builtin_convertvector(q, Floats) > estimate ? Ints{} - 1 : Ints{};  // floor
    q = q < -1 ? Ints{} - 1 : q;
    q = q > 256 ? Ints{} + 256 : q;
    const Ints low = q * d2;
    q += low > n ? Ints{} - 1 : Ints{};
    q += low + d2 <= n ? Ints{} + 1 : Ints{};
    q = q < 0 ? Ints{} : q;
    q = q > 255 ? Ints{} + 255 : q;
    return __builtin_convertvector(q, Bytes);
}

// Written so that a sum that is not a number (huge coefficients of both
// signs, whose products overflow) gives 0 rather than an undefined conversion.
inline uint8_t RoundDoubleToByte(double value) {
    double v = value + 0.5;
    v = v >= 0.0 ? (v > 255.0 ? 255.0 : v) : 0.0;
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

// sum += c * v for an exact kernel. Every product and every partial sum is
// an integer below 2^24, which float holds, so a fused multiply-add (one
// rounding instead of two) gives the very same sums; AVX-512 has it on every
// processor that has AVX-512. Only this exact path may use it.
inline void AddProduct(Floats& sum, float c, const Floats& v) {
#ifdef LUMARIN_FILTER_ISA_AVX512
    sum = _mm512_fmadd_ps(_mm512_set1_ps(c), v, sum);
#else
    sum += c * v;
#endif
}

// The bytes of an exact kernel's kChunk sums S (integers in float). For a
// divisor 2^k, floor(n / 2^(k + 1)) is an arithmetic shift of n.
inline void ExactResults(const CustomPlan& plan, const Floats* sum, uint8_t* out) {
    const int32_t d2 = 2 * plan.intDivisor;
    if ((d2 & (d2 - 1)) == 0) {
        const int32_t shift = __builtin_ctz(static_cast<uint32_t>(d2));
        for (int32_t m = 0; m < kVectors; ++m) {
            Ints q = (__builtin_convertvector(sum[m], Ints) * 2 + plan.bias) >> shift;
            q = q < 0 ? Ints{} : q;
            q = q > 255 ? Ints{} + 255 : q;
            const Bytes result = __builtin_convertvector(q, Bytes);
            std::memcpy(out + m * kLanes, &result, sizeof result);
        }
        return;
    }
    const float inverse = 1.0f / static_cast<float>(d2);
    for (int32_t m = 0; m < kVectors; ++m) {
        const Ints n = __builtin_convertvector(sum[m], Ints) * 2 + plan.bias;
        const Bytes result = FloorQuotientBytes(n, d2, inverse);
        std::memcpy(out + m * kLanes, &result, sizeof result);
    }
}

inline uint8_t ExactResult(const CustomPlan& plan, float sum) {
    const int32_t d2 = 2 * plan.intDivisor;
    Ints n = {};
    n[0] = 2 * static_cast<int32_t>(sum) + plan.bias;
    return FloorQuotientBytes(n, d2, 1.0f / static_cast<float>(d2))[0];
}

// A whole chunk of an exact kernel, its sums in vector registers.
void ExactVectors(const CustomPlan& plan, float* const* rows, int32_t x0, uint8_t* out) {
    Floats sum[kVectors] = {};
    for (int32_t i = 0; i < plan.height; ++i) {
        const float* row = rows[i] + x0;
        for (int32_t j = 0; j < plan.width; ++j) {
            const float c = plan.floatTaps[i * plan.width + j];
            if (c == 0) continue;
            for (int32_t m = 0; m < kVectors; ++m) {
                Floats v;
                std::memcpy(&v, row + j + m * kLanes, sizeof v);
                AddProduct(sum[m], c, v);
            }
        }
    }
    ExactResults(plan, sum, out + x0);
}

// A row narrower than a chunk, one pixel at a time.
void ExactShort(const CustomPlan& plan, float* const* rows, int32_t w, uint8_t* out) {
    for (int32_t x = 0; x < w; ++x) {
        float sum = 0;
        for (int32_t i = 0; i < plan.height; ++i)
            for (int32_t j = 0; j < plan.width; ++j)
                sum += plan.floatTaps[i * plan.width + j] * rows[i][x + j];
        out[x] = ExactResult(plan, sum);
    }
}

// The nonzero taps of one pass of a separable kernel, so that the loops
// over them hold no test. The first `pairs` entries are pairs of equal taps,
// at[t] and mirror[t], whose two elements are added before the one product
// (a symmetric kernel has only pairs and its centre); the others are single
// taps at[t]. Each pair sum is an integer within the bound of the pass's
// partial sums (two elements of one pass times the magnitude of one tap), so
// it changes nothing in the exact sums.
struct TapList {
    const int32_t* at;
    const int32_t* mirror;
    const float* value;
    int32_t pairs;
    int32_t count;
};

// The sum of the taps over the elements x of source(i), tap i's row.
template <class Source>
inline float SumTapsAt(const TapList& taps, Source source, int32_t x) {
    float sum = 0;
    for (int32_t t = 0; t < taps.pairs; ++t)
        sum += taps.value[t] * (source(taps.at[t])[x] + source(taps.mirror[t])[x]);
    for (int32_t t = taps.pairs; t < taps.count; ++t) sum += taps.value[t] * source(taps.at[t])[x];
    return sum;
}

// The same over kChunk elements from x0, in vector registers.
template <class Source>
inline void SumTapsChunk(const TapList& taps, Source source, int32_t x0, Floats* sum) {
    for (int32_t m = 0; m < kVectors; ++m) sum[m] = Floats{};
    for (int32_t t = 0; t < taps.pairs; ++t) {
        const float c = taps.value[t];
        const float* a = source(taps.at[t]) + x0;
        const float* b = source(taps.mirror[t]) + x0;
        for (int32_t m = 0; m < kVectors; ++m) {
            Floats va, vb;
            std::memcpy(&va, a + m * kLanes, sizeof va);
            std::memcpy(&vb, b + m * kLanes, sizeof vb);
            AddProduct(sum[m], c, va + vb);
        }
    }
    for (int32_t t = taps.pairs; t < taps.count; ++t) {
        const float c = taps.value[t];
        const float* a = source(taps.at[t]) + x0;
        for (int32_t m = 0; m < kVectors; ++m) {
            Floats v;
            std::memcpy(&v, a + m * kLanes, sizeof v);
            AddProduct(sum[m], c, v);
        }
    }
}

// The separable kernel's row pass (CustomPlan): sums[x] = sum of rowTaps[j]
// times padded[x + j], the source row padded by cx edge values.
void RowSums(const TapList& taps, const float* padded, int32_t w, float* sums) {
    auto source = [padded](int32_t j) { return padded + j; };
    if (w < kChunk) {
        for (int32_t x = 0; x < w; ++x) sums[x] = SumTapsAt(taps, source, x);
        return;
    }
    for (int32_t x0 = 0;; x0 += kChunk) {
        const bool last = x0 + kChunk >= w;
        if (last) x0 = w - kChunk;  // overlaps the chunk before, with the same sums
        Floats sum[kVectors];
        SumTapsChunk(taps, source, x0, sum);
        // Vector by vector: a copy of the whole array would keep it in memory
        // through the loop above.
        for (int32_t m = 0; m < kVectors; ++m)
            std::memcpy(sums + x0 + m * kLanes, &sum[m], sizeof sum[m]);
        if (last) return;
    }
}

// Output rows of the separable kernel's column pass that go chunk by chunk
// together, so that the row sums that they share come from the first level
// of cache.
constexpr int32_t kGroup = 4;

// Its column pass and results for `group` output rows: window[q] holds the
// row sums of plane row y0 - cy + q, and output row y0 + g goes to out[g].
void ColumnResults(const CustomPlan& plan, const TapList& taps, const float* const* window,
                   int32_t group, int32_t w, uint8_t* const* out) {
    const int32_t top = plan.height - 1;  // tap i of output g reads window[g + top - i]
    for (int32_t g = 0; g < group; ++g) {
        if (w >= kChunk) break;
        auto source = [&](int32_t i) { return window[g + top - i]; };
        for (int32_t x = 0; x < w; ++x) out[g][x] = ExactResult(plan, SumTapsAt(taps, source, x));
    }
    if (w < kChunk) return;
    for (int32_t x0 = 0;; x0 += kChunk) {
        const bool last = x0 + kChunk >= w;
        if (last) x0 = w - kChunk;
        for (int32_t g = 0; g < group; ++g) {
            Floats sum[kVectors];
            SumTapsChunk(
                taps, [&](int32_t i) { return window[g + top - i]; }, x0, sum);
            ExactResults(plan, sum, out[g] + x0);
        }
        if (last) return;
    }
}

void DoubleResults(const double* __restrict sum, int32_t n, double divisor, double offset,
                   uint8_t* __restrict out) {
    for (int32_t k = 0; k < n; ++k) out[k] = RoundDoubleToByte(sum[k] / divisor + offset);
}

template <bool kFull>
void DoubleChunk(const CustomPlan& plan, double* const* rows, int32_t x0, int32_t count,
                 uint8_t* out) {
    const int32_t n = kFull ? kChunk : count;
    double sum[kChunk];
    SumChunk<double, kFull>(plan, plan.doubleTaps, rows, x0, count, sum);
    DoubleResults(sum, n, plan.divisor, plan.offset, out + x0);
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

// A separable kernel: a ring of the row sums of the source rows around the
// output rows, each source row summed once.
void SeparableRows(const PlaneRows& plane, const CustomPlan& plan, int64_t begin, int64_t end) {
    const int32_t w = plane.width;
    const int32_t h = plan.height;
    const int32_t cx = (plan.width - 1) / 2;
    const int32_t cy = (plan.height - 1) / 2;
    const std::size_t width = static_cast<std::size_t>(w);
    // Rows y0 - cy ... y0 + kGroup - 1 + cy for a group from y0.
    const int32_t n = h + kGroup - 1;
    Scratch<float> padded(width + 2 * static_cast<std::size_t>(cx));
    Scratch<float> ring(width * static_cast<std::size_t>(n));
    Scratch<const float*> window(static_cast<std::size_t>(n));
    // Per pass: the taps' indices, their mirrors and their values.
    const std::size_t most = static_cast<std::size_t>(plan.width + h);
    Scratch<int32_t> tapIndex(most), tapMirror(most);
    Scratch<float> tapValue(most);
    auto listOf = [&](const float* values, int32_t count, int32_t first) {
        TapList list = {tapIndex.data() + first, tapMirror.data() + first, tapValue.data() + first,
                        0, 0};
        auto add = [&](int32_t at, int32_t mirror, float value) {
            tapIndex.data()[first + list.count] = at;
            tapMirror.data()[first + list.count] = mirror;
            tapValue.data()[first + list.count] = value;
            ++list.count;
        };
        for (int32_t k = 0; k < count - 1 - k; ++k)
            if (values[k] != 0 && values[k] == values[count - 1 - k])
                add(k, count - 1 - k, values[k]);
        list.pairs = list.count;
        for (int32_t k = 0; k < count; ++k) {
            const int32_t m = count - 1 - k;
            const bool paired = k != m && values[k] != 0 && values[k] == values[m];
            if (values[k] != 0 && !paired) add(k, k, values[k]);
        }
        return list;
    };
    const TapList rowTaps = listOf(plan.rowTaps, plan.width, 0);
    const TapList columnTaps = listOf(plan.columnTaps, h, plan.width);
    const int64_t first = begin - cy;
    // Source row s lives in ring row (s - first) mod n; a row is overwritten
    // only once no group needs it.
    auto slot = [&](int64_t s) {
        return ring.data() + static_cast<std::size_t>((s - first) % n) * width;
    };
    int64_t next = first;  // the next source row to sum
    for (int64_t y0 = begin; y0 < end; y0 += kGroup) {
        const int32_t group = static_cast<int32_t>(end - y0 < kGroup ? end - y0 : kGroup);
        for (; next <= y0 + group - 1 + cy; ++next) {
            PadRow(plane, next, cx, padded.data());
            RowSums(rowTaps, padded.data(), w, slot(next));
        }
        for (int32_t q = 0; q < h + group - 1; ++q) window.data()[q] = slot(y0 - cy + q);
        uint8_t* out[kGroup];
        for (int32_t g = 0; g < group; ++g) out[g] = plane.dst + (y0 + g) * w;
        ColumnResults(plan, columnTaps, window.data(), group, w, out);
    }
}

}  // namespace

void CustomRows(const PlaneRows& plane, const CustomPlan& plan, int64_t begin, int64_t end) {
    if (plan.separable) return SeparableRows(plane, plan, begin, end);
    if (plan.exact) {
        RunRows<float>(
            plane, plan, begin, end,
            [&](float* const* rows, int32_t x0, uint8_t* out) {
                ExactVectors(plan, rows, x0, out);
            },
            [&](float* const* rows, int32_t n, uint8_t* out) { ExactShort(plan, rows, n, out); });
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

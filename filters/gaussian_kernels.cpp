// Gaussian blur and unsharp mask: separable convolution in fixed point (see
// GaussianPlan). The row pass turns each source row, padded by its edge
// values, into a row of 16-bit values in 1/128 (the symmetric pairs added
// first), once per source row, into a ring of the 2r + 1 rows around the
// output rows; the column pass sums those and rounds half up. The ring's
// rows are not 4 KiB apart, so that the 2r + 1 values of a column do not
// fight for the same cache set as whole rows of a power-of-two width would. Everything up to the
// unsharp mask's last step is integer arithmetic, so the plain loops and the AVX2 ones (16 columns
// at a time, pairs of taps multiplied and added by one madd) give the same bytes; the unsharp
// mask's float step is the same operations in the same order in both. Compiled once per instruction
// set (see CMakeLists.txt).
#include <algorithm>
#include <cstring>

#include "filters/large_kernel_support.h"

#ifdef LUMARIN_FILTER_ISA_AVX2
#include <immintrin.h>
#endif

namespace LUMARIN_FILTER_ISA_NAMESPACE {

namespace {

inline uint8_t RoundToByte(float value) {
    // Halves up: floor(value + 0.5). Clamped before the conversion, so that
    // out-of-range values never reach it.
    float v = value + 0.5f;
    v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
    return static_cast<uint8_t>(static_cast<int32_t>(v));
}

// The ring holds T - kMiddle (see GaussianPlan): from -16320 to 16320, so
// that the sum of a pair fits in 16 signed bits, as madd wants it.
constexpr int32_t kMiddle = 255 * 64;

inline float UnsharpScale(const GaussianPlan& plan) {
    return 1.0f / static_cast<float>(int64_t{1} << (plan.secondShift + 7));
}

// The result of one column from U (see GaussianPlan).
inline uint8_t GaussianResult(const GaussianPlan& plan, int32_t sum, uint8_t centre, float scale) {
    const int32_t shift = plan.secondShift + 7;
    if (!plan.unsharp) return static_cast<uint8_t>((sum + (1 << (shift - 1))) >> shift);
    const float v = static_cast<float>(centre);
    const float g = static_cast<float>(sum) * scale;
    return RoundToByte(v + plan.amount * (v - g));
}

// Columns [x0, x1) of the row pass over a padded source row.
void RowPassPlain(const GaussianPlan& plan, const uint8_t* padded, int32_t x0, int32_t x1,
                  int16_t* values) {
    const int32_t r = plan.radius;
    const int32_t* weight = plan.firstWeights;
    const int32_t shift = plan.firstShift - 7;
    for (int32_t x = x0; x < x1; ++x) {
        int32_t sum = weight[0] * padded[x];
        for (int32_t i = 1; i <= r; ++i)
            sum += weight[i] * (static_cast<int32_t>(padded[x - i]) + padded[x + i]);
        values[x] = static_cast<int16_t>(((sum + (1 << (shift - 1))) >> shift) - kMiddle);
    }
}

// Columns [x0, x1) of the column pass over the rows around the output row.
void ColumnPassPlain(const GaussianPlan& plan, const int16_t* const* rows, const uint8_t* centreRow,
                     int32_t x0, int32_t x1, uint8_t* out) {
    const int32_t r = plan.radius;
    const int32_t* weight = plan.secondWeights;
    const float scale = UnsharpScale(plan);
    for (int32_t x = x0; x < x1; ++x) {
        int32_t sum = (kMiddle << plan.secondShift) + weight[0] * rows[r][x];
        for (int32_t i = 1; i <= r; ++i)
            sum += weight[i] * (static_cast<int32_t>(rows[r - i][x]) + rows[r + i][x]);
        out[x] = GaussianResult(plan, sum, centreRow[x], scale);
    }
}

#ifdef LUMARIN_FILTER_ISA_AVX2

// Weights a and b in the two 16-bit halves that madd multiplies.
inline int32_t PairWeights(int32_t a, int32_t b) {
    return static_cast<int32_t>((static_cast<uint32_t>(b) << 16) | static_cast<uint32_t>(a));
}

// acc += a * wa + b * wb for 16 columns of 16-bit values; the sums of lo are
// columns 0-3 and 8-11, those of hi 4-7 and 12-15 (unpack works per lane).
// (Unused in the AVX-512 build, whose chunks take 32 columns.)
[[maybe_unused]] inline void AddPairOfTaps(__m256i a, __m256i b, int32_t pair, __m256i& lo,
                                           __m256i& hi) {
    const __m256i weights = _mm256_set1_epi32(pair);
    lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights));
    hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights));
}

#ifdef LUMARIN_FILTER_ISA_AVX512
// The same for 32 columns: lo holds columns 8L ... 8L + 3 of each 128-bit
// lane L, hi 8L + 4 ... 8L + 7.
inline void AddPairOfTaps(__m512i a, __m512i b, int32_t pair, __m512i& lo, __m512i& hi) {
    const __m512i weights = _mm512_set1_epi32(pair);
    lo = _mm512_add_epi32(lo, _mm512_madd_epi16(_mm512_unpacklo_epi16(a, b), weights));
    hi = _mm512_add_epi32(hi, _mm512_madd_epi16(_mm512_unpackhi_epi16(a, b), weights));
}
#endif

// The centre with tap 1, then taps 2 and 3, 4 and 5, ...: pair(i) gives the
// 16-bit values of tap i, none the value of a missing last tap; weights[k]
// are the weights of the k-th pair (PairWeightsOf).
template <class V, class Pair>
inline void SumTaps(V centre, const int32_t* weights, int32_t r, Pair pair, V none, V& lo, V& hi) {
    V first = centre;
    for (int32_t i = 1;; i += 2, ++weights) {
        const V second = i <= r ? pair(i) : none;
        AddPairOfTaps(first, second, *weights, lo, hi);
        if (i + 1 > r) return;
        first = pair(i + 1);
    }
}

// weights[0 ... r] as the pairs that SumTaps multiplies: (0, 1), (2, 3), ...
void PairWeightsOf(const int32_t* weights, int32_t r, int32_t* pairs) {
    for (int32_t i = 0; i <= r; i += 2)
        *pairs++ = PairWeights(weights[i], i < r ? weights[i + 1] : 0);
}

struct PairedWeights {
    explicit PairedWeights(const GaussianPlan& plan)
        : first(static_cast<std::size_t>(plan.radius) / 2 + 1),
          second(static_cast<std::size_t>(plan.radius) / 2 + 1) {
        PairWeightsOf(plan.firstWeights, plan.radius, first.data());
        PairWeightsOf(plan.secondWeights, plan.radius, second.data());
    }
    Scratch<int32_t> first;
    Scratch<int32_t> second;
};

// The vector operations of the chunks below, on 16 columns (AVX2) or 32
// (AVX-512). Within each 128-bit lane L, unpack and madd put the sums of
// columns 8L ... 8L + 3 in lo and 8L + 4 ... 8L + 7 in hi, so packs of lo
// and hi gives every column in order.
struct Lanes16 {
    typedef __m256i V;
    [[maybe_unused]] static constexpr int32_t kColumns = 16;
    static V Zero() { return _mm256_setzero_si256(); }
    static V Broadcast(int32_t v) { return _mm256_set1_epi32(v); }
    static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V LoadBytes(const uint8_t* at) {
        return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    }
    static V Load(const int16_t* at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    static void Store(int16_t* at, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v); }
    static V PackShifted(V lo, V hi, int32_t shift) {
        return _mm256_packs_epi32(_mm256_srai_epi32(lo, shift), _mm256_srai_epi32(hi, shift));
    }
    // 16-bit values to bytes, clamped to 0 ... 255.
    static void StoreBytes(uint8_t* at, V v) {
        const __m128i bytes =
            _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
    }
    // The unsharp step of the 16 columns whose sums U are lo and hi.
    static void Sharpen(const GaussianPlan& plan, V lo, V hi, const uint8_t* centre, uint8_t* out) {
        const __m256 scale = _mm256_set1_ps(UnsharpScale(plan));
        const __m256 amount = _mm256_set1_ps(plan.amount);
        auto sharpen = [&](__m256i sums, const uint8_t* at) {
            const __m256 v = _mm256_cvtepi32_ps(
                _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at))));
            const __m256 g = _mm256_mul_ps(_mm256_cvtepi32_ps(sums), scale);
            __m256 s = _mm256_add_ps(v, _mm256_mul_ps(amount, _mm256_sub_ps(v, g)));
            s = _mm256_add_ps(s, _mm256_set1_ps(0.5f));
            s = _mm256_min_ps(_mm256_max_ps(s, _mm256_setzero_ps()), _mm256_set1_ps(255.0f));
            return _mm256_cvttps_epi32(s);
        };
        // Columns 0-7 and 8-15 in order.
        const __m256i sums0 = _mm256_permute2x128_si256(lo, hi, 0x20);
        const __m256i sums1 = _mm256_permute2x128_si256(lo, hi, 0x31);
        __m256i results = _mm256_packs_epi32(sharpen(sums0, centre), sharpen(sums1, centre + 8));
        // packs interleaved the two halves per lane: 0-3, 8-11, 4-7, 12-15.
        results = _mm256_permute4x64_epi64(results, 0xD8);
        StoreBytes(out, results);
    }
};

#ifdef LUMARIN_FILTER_ISA_AVX512
struct Lanes32 {
    typedef __m512i V;
    static constexpr int32_t kColumns = 32;
    static V Zero() { return _mm512_setzero_si512(); }
    static V Broadcast(int32_t v) { return _mm512_set1_epi32(v); }
    static V Add16(V a, V b) { return _mm512_add_epi16(a, b); }
    static V LoadBytes(const uint8_t* at) {
        return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
    }
    static V Load(const int16_t* at) { return _mm512_loadu_si512(at); }
    static void Store(int16_t* at, V v) { _mm512_storeu_si512(at, v); }
    static V PackShifted(V lo, V hi, int32_t shift) {
        return _mm512_packs_epi32(_mm512_srai_epi32(lo, shift), _mm512_srai_epi32(hi, shift));
    }
    // As packus: negative values to 0, then unsigned saturation.
    static void StoreBytes(uint8_t* at, V v) {
        const __m256i bytes = _mm512_cvtusepi16_epi8(_mm512_max_epi16(v, _mm512_setzero_si512()));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), bytes);
    }
    static void Sharpen(const GaussianPlan& plan, V lo, V hi, const uint8_t* centre, uint8_t* out) {
        const __m512 scale = _mm512_set1_ps(UnsharpScale(plan));
        const __m512 amount = _mm512_set1_ps(plan.amount);
        auto sharpen = [&](__m512i sums, const uint8_t* at) {
            const __m512 v = _mm512_cvtepi32_ps(
                _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))));
            const __m512 g = _mm512_mul_ps(_mm512_cvtepi32_ps(sums), scale);
            __m512 s = _mm512_add_ps(v, _mm512_mul_ps(amount, _mm512_sub_ps(v, g)));
            s = _mm512_add_ps(s, _mm512_set1_ps(0.5f));
            s = _mm512_min_ps(_mm512_max_ps(s, _mm512_setzero_ps()), _mm512_set1_ps(255.0f));
            return _mm512_cvtepi32_epi8(_mm512_cvttps_epi32(s));
        };
        // Columns 0-15 and 16-31 in order: the 128-bit lanes of lo and hi
        // interleaved (in 64-bit units).
        const __m512i sums0 =
            _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), hi);
        const __m512i sums1 =
            _mm512_permutex2var_epi64(lo, _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15), hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sharpen(sums0, centre));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), sharpen(sums1, centre + 16));
    }
};
typedef Lanes32 Lanes;
#else
typedef Lanes16 Lanes;
#endif

// Columns of one chunk.
constexpr int32_t kChunk = Lanes::kColumns;

// A chunk of columns from x of the row pass.
// Inlined into the loop over the chunks, which then sets up its constants once.
template <class L>
__attribute__((always_inline)) inline void RowChunk(const GaussianPlan& plan,
                                                    const int32_t* weights, const uint8_t* padded,
                                                    int32_t x, int16_t* values) {
    const int32_t shift = plan.firstShift - 7;
    // The rounding's half, less kMiddle before the shift.
    typename L::V lo = L::Broadcast((1 << (shift - 1)) - (kMiddle << shift));
    typename L::V hi = lo;
    const uint8_t* at = padded + x;
    SumTaps(
        L::LoadBytes(at), weights, plan.radius,
        [&](int32_t i) { return L::Add16(L::LoadBytes(at - i), L::LoadBytes(at + i)); }, L::Zero(),
        lo, hi);
    L::Store(values + x, L::PackShifted(lo, hi, shift));
}

// A chunk of columns from x of the column pass.
template <class L>
__attribute__((always_inline)) inline void ColumnChunk(const GaussianPlan& plan,
                                                       const int32_t* weights,
                                                       const int16_t* const* rows,
                                                       const uint8_t* centreRow, int32_t x,
                                                       uint8_t* out) {
    const int32_t r = plan.radius;
    // kMiddle given back; for the Gaussian, the rounding's half as well.
    const int32_t shift = plan.secondShift + 7;
    typename L::V lo =
        L::Broadcast((kMiddle << plan.secondShift) + (plan.unsharp ? 0 : 1 << (shift - 1)));
    typename L::V hi = lo;
    auto load = [&](int32_t i) { return L::Load(rows[r + i] + x); };
    SumTaps(
        load(0), weights, r, [&](int32_t i) { return L::Add16(load(-i), load(i)); }, L::Zero(), lo,
        hi);
    if (plan.unsharp)
        L::Sharpen(plan, lo, hi, centreRow + x, out + x);
    else
        L::StoreBytes(out + x, L::PackShifted(lo, hi, shift));
}

#endif

// Output rows whose column pass runs together.
constexpr int32_t kGroup = 4;

// Whole chunks, the last one moved back to end at the row's end (it rewrites
// some columns with the same values); a row narrower than a chunk (or every
// row without AVX2) column by column.
template <class Chunk, class Plain>
void ForEachChunk(int32_t w, Chunk chunk, Plain plain) {
#ifdef LUMARIN_FILTER_ISA_AVX2
    if (w >= kChunk) {
        for (int32_t x0 = 0;; x0 += kChunk) {
            if (x0 + kChunk >= w) return chunk(w - kChunk);
            chunk(x0);
        }
    }
#else
    (void)chunk;
#endif
    plain(0, w);
}

}  // namespace

void GaussianRows(const PlaneRows& plane, const GaussianPlan& plan, int64_t begin, int64_t end) {
    const int32_t w = plane.width;
    const int32_t r = plan.radius;
    const int32_t n = 2 * r + kGroup;
    // 32 values (64 bytes) more than the row: one cache line further along
    // from one ring row to the next.
    const std::size_t stride = static_cast<std::size_t>(w) + 32;
    Scratch<int16_t> ring(static_cast<std::size_t>(n) * stride);
    Scratch<uint8_t> paddedRow(static_cast<std::size_t>(w) + 2 * static_cast<std::size_t>(r));
    Scratch<const int16_t*> rows(static_cast<std::size_t>(n));
    uint8_t* padded = paddedRow.data() + r;
    const int64_t first = begin - r;
#ifdef LUMARIN_FILTER_ISA_AVX2
    PairedWeights paired(plan);
#endif
    auto slot = [&](int64_t y) { return ring.data() + ((y - first) % n) * stride; };
    // The row pass of source row y (clamped) into its ring row.
    auto rowPass = [&](int64_t y) {
        const uint8_t* src = SourceRow(plane, y);
        std::memcpy(padded, src, static_cast<std::size_t>(w));
        for (int32_t i = 1; i <= r; ++i) {
            padded[-i] = src[0];
            padded[w - 1 + i] = src[w - 1];
        }
        int16_t* values = slot(y);
#ifdef LUMARIN_FILTER_ISA_AVX2
        auto chunk = [&](int32_t x) {
            RowChunk<Lanes>(plan, paired.first.data(), padded, x, values);
        };
#else
        auto chunk = [](int32_t) {};
#endif
        ForEachChunk(w, chunk,
                     [&](int32_t x0, int32_t x1) { RowPassPlain(plan, padded, x0, x1, values); });
    };
    for (int64_t y = first; y < begin + r; ++y) rowPass(y);
    for (int64_t y0 = begin; y0 < end; y0 += kGroup) {
        const int32_t group = static_cast<int32_t>(std::min<int64_t>(kGroup, end - y0));
        for (int32_t k = 0; k < group; ++k) rowPass(y0 + k + r);
        for (int32_t i = -r; i < r + group; ++i) rows.data()[r + i] = slot(y0 + i);
        // The column pass of the group's rows chunk by chunk, so that the
        // ring rows that they share come from the first level of cache.
        auto columnPlain = [&](int32_t x0, int32_t x1) {
            for (int32_t k = 0; k < group; ++k)
                ColumnPassPlain(plan, rows.data() + k, SourceRow(plane, y0 + k), x0, x1,
                                plane.dst + (y0 + k) * w);
        };
#ifdef LUMARIN_FILTER_ISA_AVX2
        auto chunk = [&](int32_t x) {
            for (int32_t k = 0; k < group; ++k) {
                const uint8_t* centre = SourceRow(plane, y0 + k);
                uint8_t* out = plane.dst + (y0 + k) * w;
                ColumnChunk<Lanes>(plan, paired.second.data(), rows.data() + k, centre, x, out);
            }
        };
#else
        auto chunk = [](int32_t) {};
#endif
        ForEachChunk(w, chunk, columnPlain);
    }
}

}  // namespace LUMARIN_FILTER_ISA_NAMESPACE
